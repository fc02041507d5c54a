#include "text/Sentence.h"

#include <utility>

namespace de4 {
namespace {

// `pattern` with %1 .. %9 replaced by args[0] .. args[8] in one pass, so that an argument
// that holds "%2" stays as it is.
std::string Filled(const std::string& pattern, const std::vector<std::string>& args) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < args.size()) {
            text += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

Sentence::Translator gTranslator = nullptr;

}  // namespace

void Sentence::SetTranslator(Translator translator) {
    gTranslator = translator;
}

Sentence::Sentence(const char* source, std::vector<Sentence> args) {
    parts_.push_back({source, {}, std::move(args)});
}

Sentence::Sentence(std::string data) {
    if (!data.empty()) {
        parts_.push_back({nullptr, std::move(data), {}});
    }
}

Sentence& Sentence::operator+=(const Sentence& more) {
    parts_.insert(parts_.end(), more.parts_.begin(), more.parts_.end());
    return *this;
}

std::string Sentence::Source() const {
    return Text(false);
}

std::string Sentence::Spoken() const {
    return Text(true);
}

std::string Sentence::Text(bool spoken) const {
    std::string text;
    for (const Part& part : parts_) {
        if (part.source == nullptr) {
            text += part.data;
            continue;
        }
        std::vector<std::string> args;
        args.reserve(part.args.size());
        for (const Sentence& arg : part.args) {
            args.push_back(arg.Text(spoken));
        }
        const std::string pattern =
            spoken && gTranslator != nullptr ? gTranslator(part.source) : std::string(part.source);
        text += Filled(pattern, args);
    }
    return text;
}

}  // namespace de4
