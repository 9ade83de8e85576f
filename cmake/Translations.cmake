# The interface's translations: po/<lang>.po compiled into the staged data, and a `pot` target
# that gathers every text of the interface into po/antarkota.pot and merges it into each .po.
# Texts are found as tr(world, ...), N_(...) and as the text argument of uikit's label() and button(): the 9th
# in xgettext's count, which splits the two braced {x, y} arguments before it in two each.
find_program(AK_MSGFMT msgfmt)
find_program(AK_XGETTEXT xgettext)
find_program(AK_MSGMERGE msgmerge)
set(AK_LANGUAGES en)
set(AK_MO_FILES)
if(AK_MSGFMT)
  foreach(lang ${AK_LANGUAGES})
    set(mo ${AK_ASSET_DIR}/locale/${lang}/LC_MESSAGES/antarkota.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${AK_ASSET_DIR}/locale/${lang}/LC_MESSAGES
      COMMAND ${AK_MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
      DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po COMMENT "Compiling the ${lang} catalogue")
    list(APPEND AK_MO_FILES ${mo})
  endforeach()
  add_custom_target(antarkota-catalogues ALL DEPENDS ${AK_MO_FILES})
else()
  message(WARNING "msgfmt is missing (package gettext): the interface will be Indonesian only")
endif()
if(AK_XGETTEXT AND AK_MSGMERGE)
  file(STRINGS ${CMAKE_SOURCE_DIR}/po/POTFILES AK_POT_SOURCES)
  set(merge_commands)
  foreach(lang ${AK_LANGUAGES})
    list(APPEND merge_commands COMMAND ${AK_MSGMERGE} --quiet --update --backup=none
         ${CMAKE_SOURCE_DIR}/po/${lang}.po ${CMAKE_SOURCE_DIR}/po/antarkota.pot)
  endforeach()
  add_custom_target(pot
    COMMAND ${AK_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=tr:2 --keyword=N_ --keyword=label:9 --keyword=button:9
            --package-name=antarkota --package-version=${PROJECT_VERSION} --sort-by-file --add-location=file
            -o po/antarkota.pot ${AK_POT_SOURCES}
    ${merge_commands}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} COMMENT "Gathering the interface's texts into po/antarkota.pot")
endif()
