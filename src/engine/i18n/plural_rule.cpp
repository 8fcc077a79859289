/*
 * Compiles a gettext Plural-Forms header into a small expression tree and evaluates it for a
 * count. PluralRule::parse cuts out the number of forms and the expression, and Parser turns the
 * expression into nodes in one flat vector, linked by index. Each grammar method handles one level
 * of precedence, from conditional (loosest) down to primary, and returns its node's index or -1.
 * The rule is replaced only after everything has parsed; formFor then walks the tree from the root
 * and keeps the result within the number of forms.
 */
#include "engine/i18n/plural_rule.hpp"

#include <cctype>

namespace engine::i18n {

namespace {

using Node = PluralRule::Node;
using Op = Node::Op;

/// Recursive descent over the expression; nesting is capped so that no header can
/// exhaust the stack.
class Parser {
public:
    // Keeps a view of the text and a reference to the caller's vector, so both must outlive the
    // parser.
    Parser(std::string_view text, std::vector<Node>& nodes) : s_(text), nodes_(nodes) {}

    int parseWhole(std::string& problem) {
        const int root = conditional(0);
        skip();
        // Leftover text counts as an error only when the expression itself parsed, as in "n 1".
        if (root >= 0 && pos_ != s_.size()) fail("unexpected '" + std::string(1, s_[pos_]) + "'");
        // The recorded problem decides, not the index: a level may carry on for a while after a
        // deeper one has failed.
        if (!problem_.empty()) {
            problem = problem_;
            return -1;
        }
        return root;
    }

private:
    static constexpr int kMaxDepth = 64;

    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Matches a prefix after blanks, so callers must try a longer operator before a shorter one
    // that begins it.
    bool eat(std::string_view token) {
        skip();
        if (s_.substr(pos_).starts_with(token)) {
            pos_ += token.size();
            return true;
        }
        return false;
    }
    int fail(const std::string& what) {
        // The first message stays, as it lies nearest the cause; later ones only follow from it.
        if (problem_.empty()) problem_ = what;
        return -1;
    }
    int add(Op op, int a = -1, int b = -1, int c = -1, std::uint64_t value = 0) {
        // Number and N need no operand, Not needs a, the rest need a and b. A missing one passes
        // the failure upwards as -1 without adding a node. The third operand of If is checked in
        // conditional().
        if (!problem_.empty() || (op != Op::Number && op != Op::N && (a < 0 || (op != Op::Not && b < 0)))) return -1;
        // Operands are added before the node that uses them, so indices point backwards and the
        // root comes last.
        nodes_.push_back({op, value, a, b, c});
        return static_cast<int>(nodes_.size()) - 1;
    }

    int conditional(int depth) {
        if (depth > kMaxDepth) return fail("the expression nests too deeply");
        const int test = logicalOr(depth);
        if (!eat("?")) return test;
        const int yes = conditional(depth + 1);
        if (!eat(":")) return fail("expected ':'");
        // The last branch is a whole conditional again, so "n==1 ? 0 : n==2 ? 1 : 2" groups to the
        // right without parentheses.
        const int no = conditional(depth + 1);
        if (no < 0) return -1;
        return add(Op::If, test, yes, no);
    }
    int logicalOr(int depth) {
        int left = logicalAnd(depth);
        while (eat("||")) left = add(Op::Or, left, logicalAnd(depth));
        return left;
    }
    int logicalAnd(int depth) {
        int left = equality(depth);
        while (eat("&&")) left = add(Op::And, left, equality(depth));
        return left;
    }
    int equality(int depth) {
        int left = relation(depth);
        for (;;) {
            if (eat("==")) left = add(Op::Eq, left, relation(depth));
            else if (eat("!=")) left = add(Op::NotEq, left, relation(depth));
            else return left;
        }
    }
    int relation(int depth) {
        int left = sum(depth);
        for (;;) {
            // "<=" and ">=" go first: with "<" ahead, "n<=1" would leave "=1" behind, which is no
            // operand.
            if (eat("<=")) left = add(Op::LessEq, left, sum(depth));
            else if (eat(">=")) left = add(Op::GreaterEq, left, sum(depth));
            else if (eat("<")) left = add(Op::Less, left, sum(depth));
            else if (eat(">")) left = add(Op::Greater, left, sum(depth));
            else return left;
        }
    }
    int sum(int depth) {
        int left = product(depth);
        // The loop groups to the left: 5-2-1 is (5-2)-1 = 2, not 5-(2-1) = 4.
        for (;;) {
            if (eat("+")) left = add(Op::Add, left, product(depth));
            else if (eat("-")) left = add(Op::Sub, left, product(depth));
            else return left;
        }
    }
    int product(int depth) {
        int left = unary(depth);
        // Same grouping here: n%100/10 with n = 123 gives 23/10 = 2.
        for (;;) {
            if (eat("*")) left = add(Op::Mul, left, unary(depth));
            else if (eat("/")) left = add(Op::Div, left, unary(depth));
            else if (eat("%")) left = add(Op::Mod, left, unary(depth));
            else return left;
        }
    }
    int unary(int depth) {
        // Checked here as well as in conditional(), because a run of "!" recurses through this
        // method alone.
        if (depth > kMaxDepth) return fail("the expression nests too deeply");
        // "!=" is an operator, not a negation.
        skip();
        if (s_.substr(pos_).starts_with("!") && !s_.substr(pos_).starts_with("!=")) {
            ++pos_;
            return add(Op::Not, unary(depth + 1));
        }
        return primary(depth);
    }
    int primary(int depth) {
        skip();
        // Makes s_[pos_] readable in the tests below; an empty expression ends up here too.
        if (pos_ >= s_.size()) return fail("the expression ends too early");
        if (eat("(")) {
            // Parentheses restart at the loosest level, one deeper, so they count towards the cap.
            const int inner = conditional(depth + 1);
            if (!eat(")")) return fail("expected ')'");
            return inner;
        }
        if (s_[pos_] == 'n') {
            ++pos_;
            return add(Op::N);
        }
        if (std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            std::uint64_t v = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                // Tested before multiplying: v is at most 1,000,000,000 here, so the next value is
                // at most 10,000,000,009 and cannot overflow 64 bits.
                if (v > 1'000'000'000) return fail("a number too large");
                v = v * 10 + static_cast<std::uint64_t>(s_[pos_++] - '0');
            }
            return add(Op::Number, -1, -1, -1, v);
        }
        return fail("unexpected '" + std::string(1, s_[pos_]) + "'");
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::vector<Node>& nodes_;
    std::string problem_;
};

// Trailing semicolons go along with the blanks, in any mixture.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';')) s.remove_suffix(1);
    return s;
}

}  // namespace

PluralRule::PluralRule() {
    std::string unused;
    // English's rule, so a fresh PluralRule works at once: 1 gives form 0, every other count form
    // 1.
    parse("nplurals=2; plural=(n != 1);", unused);
}

bool PluralRule::parse(std::string_view forms, std::string& problem) {
    const std::size_t countAt = forms.find("nplurals");
    // This cannot hit the inside of "nplurals=", where an "s" stands before the "=".
    const std::size_t pluralAt = forms.find("plural=");
    if (countAt == std::string_view::npos || pluralAt == std::string_view::npos) {
        problem = "expected \"nplurals=N; plural=EXPRESSION;\"";
        return false;
    }
    std::string_view countText = forms.substr(countAt + 8);
    // Without a ';' find gives npos, and substr then takes all the rest.
    countText = trim(countText.substr(0, countText.find(';')));
    if (!countText.starts_with("=")) {
        problem = "expected nplurals=N";
        return false;
    }
    countText = trim(countText.substr(1));
    int count = 0;
    for (char c : countText) {
        // Stopping once count is over 10 keeps it at 109 or less however many digits follow. "3x"
        // is reset to 0, and no digits at all leaves 0; both are refused below.
        if (!std::isdigit(static_cast<unsigned char>(c)) || count > 10) {
            count = 0;
            break;
        }
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > 10) {
        problem = "nplurals must be 1 to 10";
        return false;
    }
    // Nodes go into a local vector, so a failed parse leaves the rule in force untouched.
    std::vector<Node> nodes;
    std::string_view expression = forms.substr(pluralAt + 7);
    expression = trim(expression.substr(0, expression.find(';')));
    const int root = Parser(expression, nodes).parseWhole(problem);
    if (root < 0) {
        if (problem.empty()) problem = "expected an expression after plural=";
        return false;
    }
    count_ = count;
    nodes_ = std::move(nodes);
    root_ = root;
    return true;
}

std::uint64_t PluralRule::eval(int node, std::uint64_t n) const {
    const Node& d = nodes_[static_cast<std::size_t>(node)];
    // Operands are evaluated only when called, so And, Or and If skip the side they do not need.
    auto a = [&] { return eval(d.a, n); };
    auto b = [&] { return eval(d.b, n); };
    switch (d.op) {
        case Op::Number: return d.value;
        case Op::N: return n;
        case Op::Not: return a() == 0;
        case Op::Mul: return a() * b();
        case Op::Div: {
            // The divisor comes first, and dividing by zero gives 0 instead of undefined
            // behaviour.
            const std::uint64_t by = b();
            return by == 0 ? 0 : a() / by;
        }
        case Op::Mod: {
            const std::uint64_t by = b();
            return by == 0 ? 0 : a() % by;
        }
        case Op::Add: return a() + b();
        // Unsigned, so 0 - 1 wraps to the largest 64-bit value rather than going negative.
        case Op::Sub: return a() - b();
        case Op::Less: return a() < b();
        case Op::Greater: return a() > b();
        case Op::LessEq: return a() <= b();
        case Op::GreaterEq: return a() >= b();
        // Comparisons give 0 or 1, which is why "n != 1" alone can serve as a form index.
        case Op::Eq: return a() == b();
        case Op::NotEq: return a() != b();
        case Op::And: return a() != 0 && b() != 0;
        case Op::Or: return a() != 0 || b() != 0;
        case Op::If: return a() != 0 ? b() : eval(d.c, n);
    }
    return 0;
}

int PluralRule::formFor(std::uint64_t n) const {
    if (root_ < 0) return 0;
    const std::uint64_t form = eval(root_, n);
    // Compared as 64 bits before narrowing to int. With two forms and "plural=n", a count of 5 is
    // out of range and takes form 0.
    return form < static_cast<std::uint64_t>(count_) ? static_cast<int>(form) : 0;
}

}  // namespace engine::i18n
