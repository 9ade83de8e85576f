// The bounded JSON reader behind scene files, and reading a file whole within a size limit.
#include <fstream>

#include "platform/scene/SceneFileLoader.h"

namespace ak::scenefile {

namespace {

// Builds a json tree from SAX events within the limits, and reads the file text that feeds it.
// Scalars go through value() and containers through open(); both charge the value count before
// asking slot() for a place in the innermost open container. stack_ holds the containers being
// filled, while skip_ tracks nesting inside one that is left out. If a handler returns false or
// the syntax fails, parseText() calls markOpen() while the stack still shows what was open.
class DomBuilder final : public json::json_sax_t {
public:
    DomBuilder(ParsedText& out, const SceneFileLimits& limits) : out_(out), limits_(limits) {}

    bool null() override { return value(json(nullptr), false); }
    bool boolean(bool v) override { return value(json(v), false); }
    bool number_integer(number_integer_t v) override { return value(json(v), true); }
    bool number_unsigned(number_unsigned_t v) override { return value(json(v), true); }
    bool number_float(number_float_t v, const string_t&) override { return value(json(v), true); }
    bool string(string_t& v) override { return value(json(std::move(v)), false); }
    bool binary(binary_t&) override { return value(json(nullptr), false); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool key(string_t& k) override {
        // Keys inside a left-out container must not overwrite the state of the frame around it.
        if (skip_ > 0 || stack_.empty()) return true;
        stack_.back().key = std::move(k);
        stack_.back().haveKey = true;
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        // Drops the library's tag: "[json.exception.parse_error.101] parse error at ..." becomes
        // "parse error at ...".
        if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
            what = what.substr(p + 2);
        out_.error = what;
        return false;
    }

    // After an early stop: a number at the cut may have lost digits, and every object still
    // open is incomplete.
    void markOpen() {
        for (Frame& f : stack_) {
            // If the text ends after {"x": 12, the parser has already delivered 12 though more
            // digits may have followed, so x is removed. Opening a container clears the flag in
            // its parent, so the open container itself stays.
            if (f.lastWasNumber) {
                if (f.node->is_array() && !f.node->empty())
                    f.node->erase(f.node->size() - 1);
                else if (f.node->is_object())
                    f.node->erase(f.lastKey);
            }
            if (f.node->is_object()) out_.cut.insert(f.node->get_ptr<json::object_t*>());
        }
    }

private:
    struct Frame {
        // Stays valid while the frame is open: only the top frame's node grows, so a parent array
        // cannot reallocate under its child.
        json* node;
        std::string key;
        // Separate from key, which may already have moved on: after {"a":1,"b": key is "b" and
        // lastKey is "a".
        std::string lastKey;
        bool haveKey = false;
        bool lastWasNumber = false;
        size_t elements = 0;
        bool overflowNoted = false;
    };

    // Left-out values are charged too, but keys are not. With maxValues 3, the fourth value sets
    // the error and stops the parse.
    bool count() {
        if (++values_ <= limits_.maxValues) return true;
        out_.error = "the file holds more than " + std::to_string(limits_.maxValues) + " values";
        return false;
    }
    // Where the next value goes, or null when it is left out.
    json* slot(bool isNumber) {
        if (stack_.empty()) {
            if (out_.haveRoot) return nullptr;
            out_.haveRoot = true;
            return &out_.root;
        }
        Frame& f = stack_.back();
        if (f.node->is_array()) {
            if (f.elements >= limits_.maxArrayElements) {
                if (!f.overflowNoted)
                    out_.notes.push_back("an array longer than " + std::to_string(limits_.maxArrayElements) +
                                         " elements was cut to that length");
                f.overflowNoted = true;
                return nullptr;
            }
            ++f.elements;
            f.lastWasNumber = isNumber;
            f.node->push_back(nullptr);
            return &f.node->back();
        }
        if (!f.haveKey) return nullptr;
        f.haveKey = false;
        auto& obj = *f.node->get_ptr<json::object_t*>();
        if (obj.count(f.key))
            out_.notes.push_back("the key " + inQuotes(f.key) +
                                 " appears twice in one object; the later value counts");
        f.lastKey = f.key;
        f.lastWasNumber = isNumber;
        return &obj[f.key];
    }
    bool value(json&& v, bool isNumber) {
        if (!count()) return false;
        if (skip_ > 0) return true;
        if (json* s = slot(isNumber)) *s = std::move(v);
        return true;
    }
    bool open(json&& empty) {
        if (!count()) return false;
        if (skip_ > 0) {
            // For a left-out [[1],2] skip_ goes 1, 2, 1, 0; only at 0 do events reach the stack
            // again.
            ++skip_;
            return true;
        }
        // With maxJsonDepth 2, the root container and one inside it are kept; a third finds two
        // frames and is left out whole. In an array it takes no element, so later elements move
        // up.
        if (static_cast<int>(stack_.size()) >= limits_.maxJsonDepth) {
            if (!depthNoted_)
                out_.notes.push_back("values nested deeper than " + std::to_string(limits_.maxJsonDepth) +
                                     " levels are left out");
            depthNoted_ = true;
            if (!stack_.empty()) stack_.back().haveKey = false;
            skip_ = 1;
            return true;
        }
        json* s = slot(false);
        if (!s) {
            skip_ = 1;
            return true;
        }
        *s = std::move(empty);
        stack_.push_back(Frame{s});
        return true;
    }
    bool close() {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (!stack_.empty()) stack_.pop_back();
        return true;
    }

    ParsedText& out_;
    const SceneFileLimits& limits_;
    std::vector<Frame> stack_;
    int skip_ = 0;
    size_t values_ = 0;
    bool depthNoted_ = false;
};

}  // namespace

void parseText(std::string_view text, const SceneFileLimits& limits, ParsedText& out) {
    DomBuilder builder(out, limits);
    const char* begin = text.data();
    // The last two arguments make text after the root an error and disallow comments.
    const bool whole =
        json::sax_parse(begin, begin + text.size(), &builder, json::input_format_t::json, true, false);
    if (!whole) {
        if (out.error.empty()) out.error = "reading stopped";
        builder.markOpen();
    }
}

FileText readTextFile(const std::filesystem::path& path, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {std::nullopt, "does not exist"};
    const auto size = fs::file_size(path, ec);
    // Has to precede the limit check: on failure file_size returns the largest possible value,
    // which would be reported as an oversized file.
    if (ec) return {std::nullopt, "cannot be read: " + ec.message()};
    if (size > maxBytes)
        return {std::nullopt, "is " + std::to_string(size) + " bytes, more than the " +
                                  std::to_string(maxBytes) + " allowed"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot be opened"};
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If the file shrank after it was measured, this removes the zero bytes left at the end of the
    // buffer.
    text.resize(static_cast<size_t>(in.gcount()));
    return {std::move(text), {}};
}

}  // namespace ak::scenefile
