// Reading and writing input scripts.
#include "platform/input/InputScript.h"

#include <cctype>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace ak {

namespace {

// Turns input scripts from text into events and back. parse cuts the text into lines and each line
// into words, checks the frame number, and lets parseEvent build the event from the rest; the
// result is then sorted by frame. toText goes the other way with the same vocabulary, and load and
// save wrap the two around a file. A bad line costs only itself: its reason travels back through
// the why string, and parse logs and counts it. Lookup by frame depends on events_ staying in
// frame order, which both parse and add keep.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// stof stops at the first character it cannot use, so "12px" yields 12 with used at 2 out of 4,
// and comparing used with the length turns it down. It also accepts "nan" and "inf", which
// isfinite rejects. out is written only on success.
bool toNumber(const std::string& s, float& out) {
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used != s.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        // stof throws both for text that is no number and for one too large for a float; either is
        // simply a bad word here.
        return false;
    }
}

// The same whole-word test as toNumber: "1.5" stops after 1 of 3 characters and fails. No range is
// checked beyond 64 bits, so a caller that narrows the value must bound it first, as parse does
// for frames.
bool toInteger(const std::string& s, int64_t& out) {
    try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size()) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// Key names may hold spaces ("left shift"): everything after the verb is the name.
std::string joinFrom(const std::vector<std::string>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        // Words are rejoined with one space, so extra blanks or tabs inside a key name make no
        // difference to the lookup.
        if (!s.empty()) s += ' ';
        s += w[i];
    }
    return s;
}

// Parses the words after the frame number; on failure says why.
bool parseEvent(const std::vector<std::string>& w, InputEvent& e, std::string& why) {
    using K = InputEvent::Kind;
    // w[1] must exist: parse turns away lines of fewer than two words before it calls here.
    const std::string& what = w[1];
    // n counts every word of the line, the frame included, while the message leaves the frame out:
    // need(5) reports that 4 words were expected.
    auto need = [&](size_t n) {
        if (w.size() == n) return true;
        why = "expects " + std::to_string(n - 1) + " words after the frame";
        return false;
    };
    // Indexes w without a bounds check, so the word count has to be tested first; that is why
    // need() stands to the left of numbers() in each condition.
    auto numbers = [&](size_t from, float* out, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!toNumber(w[from + i], out[i])) {
                why = "'" + w[from + i] + "' is not a number";
                return false;
            }
        return true;
    };
    if (what == "key") {
        // Four words is a minimum, not an exact count, because a key name may run over several
        // words.
        if (w.size() < 4 || (w[2] != "down" && w[2] != "up")) {
            why = "expects 'key down NAME' or 'key up NAME'";
            return false;
        }
        const std::string name = joinFrom(w, 3);
        auto code = keyFromName(name);
        if (!code) {
            why = "unknown key name '" + name + "'";
            return false;
        }
        e = InputEvent::key(w[2] == "down" ? K::KeyDown : K::KeyUp, *code);
        return true;
    }
    if (what == "mouse") {
        if (w.size() >= 3 && w[2] == "move") {
            float p[2];
            if (!need(5) || !numbers(3, p, 2)) return false;
            e = InputEvent::mouseMove(p[0], p[1]);
            return true;
        }
        if (w.size() >= 3 && (w[2] == "down" || w[2] == "up")) {
            if (!need(4)) return false;
            auto b = mouseButtonFromName(w[3]);
            if (!b) {
                why = "unknown mouse button '" + w[3] + "'";
                return false;
            }
            e = InputEvent::mouseButton(w[2] == "down", *b);
            return true;
        }
        why = "expects 'mouse move X Y', 'mouse down BUTTON' or 'mouse up BUTTON'";
        return false;
    }
    if (what == "wheel") {
        float p[2];
        if (!need(4) || !numbers(2, p, 2)) return false;
        e = {K::Wheel, 0, p[0], p[1], 0};
        return true;
    }
    if (what == "touch") {
        if (w.size() < 4) {
            why = "expects 'touch down|move|up|cancel ID ...'";
            return false;
        }
        int64_t id = 0;
        // The finger number is read before the action word is looked at, so a line wrong in both
        // is reported for its number.
        if (!toInteger(w[3], id)) {
            why = "'" + w[3] + "' is not a finger number";
            return false;
        }
        if (w[2] == "down" || w[2] == "move") {
            float p[2];
            if (!need(6) || !numbers(4, p, 2)) return false;
            e = InputEvent::touch(w[2] == "down" ? K::TouchDown : K::TouchMove, id, p[0], p[1]);
            return true;
        }
        if (w[2] == "up" || w[2] == "cancel") {
            if (!need(4)) return false;
            e = InputEvent::touch(w[2] == "up" ? K::TouchUp : K::TouchCancel, id);
            return true;
        }
        why = "unknown touch action '" + w[2] + "'";
        return false;
    }
    if (what == "tilt") {
        float p[3];
        if (!need(5) || !numbers(2, p, 3)) return false;
        e = InputEvent::tilt(p[0], p[1], p[2]);
        return true;
    }
    if (what == "pad") {
        if (w.size() >= 3 && w[2] == "axis") {
            if (!need(5)) return false;
            auto a = padAxisFromName(w[3]);
            float v = 0;
            if (!a) {
                why = "unknown controller axis '" + w[3] + "'";
                return false;
            }
            if (!numbers(4, &v, 1)) return false;
            // An out-of-range axis value is pulled in rather than refused: 1.5 is stored as 1.
            e = {K::PadAxis, *a, std::clamp(v, -1.0f, 1.0f), 0, 0};
            return true;
        }
        if (w.size() >= 3 && (w[2] == "down" || w[2] == "up")) {
            if (!need(4)) return false;
            auto b = padButtonFromName(w[3]);
            if (!b) {
                why = "unknown controller button '" + w[3] + "'";
                return false;
            }
            e = {w[2] == "down" ? K::PadDown : K::PadUp, *b, 0, 0, 0};
            return true;
        }
        why = "expects 'pad axis NAME VALUE', 'pad down NAME' or 'pad up NAME'";
        return false;
    }
    if (what == "text") {
        std::string out;
        // With any other word count t is empty, the loop does nothing, and the check after it
        // reports the line.
        const std::string& t = w.size() == 3 ? w[2] : std::string();
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '%') {
                out += t[i];
                continue;
            }
            int v = 0;
            // Both hex digits must be inside the string before they are read. In "a%2" the percent
            // sign is at 1, and 1 + 2 equals the size 3, so the text is refused.
            if (i + 2 >= t.size() + 0 || !std::isxdigit(static_cast<unsigned char>(t[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(t[i + 2]))) {
                why = "expects 'text' and percent-encoded characters";
                return false;
            }
            v = std::stoi(t.substr(i + 1, 2), nullptr, 16);
            out += static_cast<char>(v);
            // Steps over the two digits; the loop's own increment steps over the percent sign.
            i += 2;
        }
        if (w.size() != 3 || out.empty()) {
            why = "expects 'text' and percent-encoded characters";
            return false;
        }
        e = InputEvent::typed(std::move(out));
        return true;
    }
    if (what == "release") {
        if (w.size() != 3 || w[2] != "all") {
            why = "expects 'release all'";
            return false;
        }
        e = {K::ReleaseAll, 0, 0, 0, 0};
        return true;
    }
    why = "unknown event '" + what + "'";
    return false;
}

std::string number(float v) {
    std::ostringstream s;
    s.precision(9);  // round-trips a float exactly
    s << v;
    return s.str();
}

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    size_t lineNo = 0;
    size_t pos = 0;
    // The test includes pos == size so that a last line without a newline, or an empty text, is
    // still read. That pass sets pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut off before the words are split, so no argument can hold a bare '#'.
        // Typed text has to spell it %23.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        int64_t frame = 0;
        std::string why;
        InputEvent e;
        // The upper limit keeps the cast to int below within range; toInteger alone would let
        // through any 64-bit value.
        if (!toInteger(w[0], frame) || frame < 0 || frame > 100000000) {
            why = "'" + w[0] + "' is not a frame number";
        } else if (w.size() < 2) {
            why = "has a frame but no event";
        } else if (parseEvent(w, e, why)) {
            script.events_.push_back({static_cast<int>(frame), e});
            continue;
        }
        ++script.errors_;
        log::error("{} line {}: {}; line skipped", sourceName, lineNo, why);
    }
    // One sort for the whole file: inserting each line at its frame is quadratic for a file
    // written backwards. Stable, so a frame's events keep the order of their lines.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Input script '{}' cannot be read; no input is scripted", path);
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    // Bad lines do not make the load fail: the caller still gets a script, and errorCount() tells
    // how many lines were dropped.
    return parse(buf.str(), path);
}

bool InputScript::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (out) out << toText();
    if (!out) {
        log::error("Input recording '{}' cannot be written", path);
        return false;
    }
    return true;
}

void InputScript::add(int frame, const InputEvent& e) {
    // A negative frame is raised to 0, the lowest frame parse accepts.
    ScriptedEvent se{frame < 0 ? 0 : frame, e};
    // upper_bound lands behind the events of the same frame, which keeps them in order of
    // addition. With events at frames 3, 3 and 7, a new one for 3 goes in at index 2. While
    // recording, frames only rise, so each event lands at the end.
    auto at = std::upper_bound(events_.begin(), events_.end(), se.frame,
                               [](int f, const ScriptedEvent& x) { return f < x.frame; });
    events_.insert(at, se);
}

std::string InputScript::toText() const {
    using K = InputEvent::Kind;
    std::string out;
    for (const ScriptedEvent& se : events_) {
        const InputEvent& e = se.event;
        std::string line = std::to_string(se.frame) + ' ';
        switch (e.kind) {
            case K::KeyDown:
                line += "key down " + keyName(static_cast<KeyCode>(e.code));
                break;
            case K::KeyUp:
                line += "key up " + keyName(static_cast<KeyCode>(e.code));
                break;
            case K::MouseMove:
                line += "mouse move " + number(e.x) + ' ' + number(e.y);
                break;
            case K::MouseDown:
                line += std::string("mouse down ") + mouseButtonName(int(e.code));
                break;
            case K::MouseUp:
                line += std::string("mouse up ") + mouseButtonName(int(e.code));
                break;
            case K::Wheel:
                line += "wheel " + number(e.x) + ' ' + number(e.y);
                break;
            case K::TouchDown:
                line += "touch down " + std::to_string(e.code) + ' ' + number(e.x) + ' ' + number(e.y);
                break;
            case K::TouchMove:
                line += "touch move " + std::to_string(e.code) + ' ' + number(e.x) + ' ' + number(e.y);
                break;
            case K::TouchUp:
                line += "touch up " + std::to_string(e.code);
                break;
            case K::TouchCancel:
                line += "touch cancel " + std::to_string(e.code);
                break;
            case K::Tilt:
                line += "tilt " + number(e.x) + ' ' + number(e.y) + ' ' + number(e.z);
                break;
            case K::PadAxis:
                line += std::string("pad axis ") + padAxisName(int(e.code)) + ' ' + number(e.x);
                break;
            case K::PadDown:
                line += std::string("pad down ") + padButtonName(int(e.code));
                break;
            case K::PadUp:
                line += std::string("pad up ") + padButtonName(int(e.code));
                break;
            case K::ReleaseAll:
                line += "release all";
                break;
            case K::Text: {
                static const char* hex = "0123456789ABCDEF";
                line += "text ";
                // The bytes are taken as unsigned so that the shift gives a table index from 0 to
                // 15 for UTF-8 bytes too: 0xC3 becomes 12 and 3, written %C3.
                for (unsigned char c : e.text) {
                    // Everything else is escaped, including the characters the reader treats
                    // specially: a space would split the word, '#' would start a comment, and '%'
                    // would start an escape.
                    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
                        line += static_cast<char>(c);
                    } else {
                        line += '%';
                        line += hex[c >> 4];
                        line += hex[c & 15];
                    }
                }
                break;
            }
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace ak
