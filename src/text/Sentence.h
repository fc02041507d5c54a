// A text for people made of parts: each part a text of the program's (Ukrainian, marked for
// the catalogue with QT_TRANSLATE_NOOP("de4", ...)) with its %1, %2, ... filled by other
// sentences, or a piece of data (a device's name, the system's message) kept as it is.
// Source() is the Ukrainian, what scripts read (doctor --json) in every language; Spoken()
// the same in the language the program speaks, through the translator the front end set
// (platform/Language.h installs the catalogue's); plain C++, for the core and the commands.
#pragma once

#include <string>
#include <vector>

// The mark lupdate finds a text by, where Qt is not included.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace de4 {

class Sentence {
  public:
    Sentence() = default;
    // `source` outlives the sentence (a literal); `args` fill its %1, %2, ... in order.
    explicit Sentence(const char* source, std::vector<Sentence> args = {});
    // Data, shown as it is in every language.
    Sentence(std::string data);  // NOLINT(google-explicit-constructor): data reads as text
    Sentence(const char* source, std::initializer_list<Sentence> args)
        : Sentence(source, std::vector<Sentence>(args)) {}

    Sentence& operator+=(const Sentence& more);
    friend Sentence operator+(Sentence a, const Sentence& b) { return a += b; }

    bool empty() const { return parts_.empty(); }
    std::string Source() const;
    std::string Spoken() const;

    // What Spoken() turns a text of the program's into (its context is "de4"); none: the
    // text itself. Set once, before any sentence is spoken.
    using Translator = std::string (*)(const char* source);
    static void SetTranslator(Translator translator);

  private:
    struct Part {
        const char* source = nullptr;  // nullptr for data
        std::string data;
        std::vector<Sentence> args;
    };
    std::string Text(bool spoken) const;
    std::vector<Part> parts_;
};

}  // namespace de4
