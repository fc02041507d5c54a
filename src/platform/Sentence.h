// A text for people made of parts: each part a text of the program's (Ukrainian, marked for
// the catalogue with QT_TRANSLATE_NOOP("de4", ...)) with its %1, %2, ... filled by other
// sentences, or a piece of data (a device's name, the system's message) kept as it is.
// Source() is the Ukrainian, what scripts read (doctor --json) in every language; Spoken()
// the same in the language the program speaks, through its installed catalogue.
#pragma once

#include <string>
#include <vector>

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
