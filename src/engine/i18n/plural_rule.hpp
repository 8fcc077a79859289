// A PO header's Plural-Forms ("nplurals=2; plural=(n != 1);"): how many forms a
// language has and which one a number takes. The expression is gettext's C subset
// (n, numbers, ! * / % + - < > <= >= == != && || ?: and parentheses).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::i18n {

class PluralRule {
public:
    /// English's rule: two forms, the first for exactly one.
    PluralRule();

    /// Reads a Plural-Forms value. False, with `problem` saying why, and the rule
    /// left as it was, when it is not one.
    bool parse(std::string_view forms, std::string& problem);

    [[nodiscard]] int count() const { return count_; }
    /// The form `n` takes, 0 to count() - 1 (an expression that says otherwise gives 0).
    [[nodiscard]] int formFor(std::uint64_t n) const;

    struct Node {
        enum class Op {
            Number,
            N,
            Not,
            Mul,
            Div,
            Mod,
            Add,
            Sub,
            Less,
            Greater,
            LessEq,
            GreaterEq,
            Eq,
            NotEq,
            And,
            Or,
            If
        };
        Op op = Op::Number;
        std::uint64_t value = 0;
        int a = -1, b = -1, c = -1;
    };

private:
    std::uint64_t eval(int node, std::uint64_t n) const;
    int count_ = 2;
    std::vector<Node> nodes_;
    int root_ = -1;
};

}  // namespace engine::i18n
