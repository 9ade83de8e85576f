/*
 * Turns the argument list into an Options record or one error text, and supplies the help and
 * version texts. The parser walks the arguments from left to right: it splits off an inline value,
 * matches the name in one chain of tests, and lets a helper fetch the value, which may move the
 * index on. The first error ends the walk. Options read before it stay set, so a caller has to
 * look at the error first. A repeated option overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#ifndef AK_VERSION
#define AK_VERSION "0"
#endif

namespace ak::app {

namespace {
// The whole text must be a number that fits an int: "12" passes, while "12x", "+12", " 12" and
// empty text fail. "12x" still stores 12 in out, so only the result tells whether to use it.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// std::stod throws on text without a number and on one out of range; both become false here. It
// also reads "nan", which would slip through the callers' range checks because every such
// comparison with it is false, so isfinite turns it away.
bool toDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
}  // namespace

std::string versionText() {
    return std::string("antarkota ") + AK_VERSION;
}

std::string usage() {
    return "usage: antarkota [options]   (--name value or --name=value)\n"
           "  --help               show this list\n"
           "  --version            show the version\n"
           "  --headless           no window, no GPU, no sound card\n"
           "  --fullscreen         start fullscreen (F11 or Alt+Enter switch it in the game)\n"
           "  --data-dir DIR       where saves (settings.db) and screenshots go\n"
           "                       (default: $XDG_DATA_HOME/antarkota or ~/.local/share/antarkota)\n"
           "  --scene NAME         start in this scene (GameMenu, GamePlay)\n"
           "  --frames N           stop after N frames and exit 0\n"
           "  --fixed-dt SECONDS   step the clock exactly this much each frame\n"
           "  --log-level LEVEL    debug, message, warning, error or off\n"
           "  --size WxH           window or picture size (default 1280x720)\n"
           "  --screenshot FILE    save the last frame as a PNG picture\n"
           "  --locale NAME        number format of any culture: de, fr_FR, hi_IN, id...\n"
           "                       (default: from the environment)\n"
           "  --record FILE        write the input of every frame to FILE\n"
           "  --replay FILE        play recorded input back\n"
           "  --autoplay ROUTE     play a whole drive by itself (satu ... tujuh), fly (pesawat),\n"
           "                       fly a helicopter from the helipad (heli), tour the options\n"
           "                       screen (options) or watch the wandering figures (npc)\n"
           "  --soak MINUTES       headless soak: the drives, then random input, for MINUTES of\n"
           "                       game time; reports memory and frame times, exits 1 on a fault\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // "--name=value" reads as "--name value"; a flag without a value refuses one.
    std::string inlineValue;
    bool hasInline = false;
    // An inline value is handed out without moving the index. Otherwise the next argument is
    // consumed, even one that starts with a dash, so "--frames -1" reaches the range check and
    // gets its message. An inline value is overwritten by the next one, so callers use it at once.
    auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (hasInline) {
            hasInline = false;
            return &inlineValue;
        }
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        std::string a = args[i];
        hasInline = false;
        if (a.rfind("--", 0) == 0) {
            // Only the first "=" splits: "--data-dir=/a=b" gives the name "--data-dir" and the
            // value "/a=b".
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                hasInline = true;
                a.resize(eq);
            }
        }
        const std::string* v = nullptr;
        const bool isFlag =
            a == "--help" || a == "-h" || a == "--version" || a == "--headless" || a == "--fullscreen";
        // Without this check "--headless=no" would turn headless on.
        if (isFlag && hasInline) {
            r.error = a + " takes no value";
            break;
        }
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--data-dir") {
            if ((v = need(i, a))) o.dataDir = *v;
        } else if (a == "--scene") {
            if ((v = need(i, a))) o.scene = *v;
        } else if (a == "--frames") {
            // The default of -1, no limit, cannot be typed in; 0 is accepted.
            if ((v = need(i, a)) && (!toInt(*v, o.frames) || o.frames < 0))
                r.error = "--frames needs a whole number >= 0";
        } else if (a == "--fixed-dt") {
            if ((v = need(i, a)) && (!toDouble(*v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1))
                r.error = "--fixed-dt needs seconds between 0 and 1";
        } else if (a == "--log-level") {
            if ((v = need(i, a))) o.logLevel = *v;
        } else if (a == "--screenshot") {
            if ((v = need(i, a))) o.screenshot = *v;
        } else if (a == "--size") {
            if ((v = need(i, a))) {
                // For "1920x1080" x is 4 and the parts are "1920" and "1080". The npos test comes
                // first, since x + 1 would otherwise wrap to 0 and read the whole text as the
                // height. A second x stays in the height part and fails there.
                size_t x = v->find('x');
                if (x == std::string::npos || !toInt(v->substr(0, x), o.width) ||
                    !toInt(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                    o.height > 8192)
                    r.error = "--size needs WIDTHxHEIGHT, each 16 to 8192";
            }
        } else if (a == "--locale") {
            if ((v = need(i, a))) o.locale = *v;
        } else if (a == "--record") {
            if ((v = need(i, a))) o.record = *v;
        } else if (a == "--replay") {
            if ((v = need(i, a))) o.replay = *v;
        } else if (a == "--autoplay") {
            if ((v = need(i, a))) o.autoplay = *v;
        } else if (a == "--soak") {
            // The limit is 7 * 24 * 60 = 10080 minutes, itself allowed.
            if ((v = need(i, a)) &&
                (!toDouble(*v, o.soakMinutes) || o.soakMinutes <= 0 || o.soakMinutes > 7 * 24 * 60))
                r.error = "--soak needs minutes, more than 0 and at most a week";
        } else
            r.error = "unknown option " + a;
    }
    return r;
}

}  // namespace ak::app
