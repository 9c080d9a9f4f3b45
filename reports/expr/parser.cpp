#include <cctype>
#include <vector>

#include "core/error.h"
#include "reports/expr/expression.h"
#include "reports/expr/functions.h"
#include "reports/expr/operators.h"

namespace tw::reports {

namespace {

class Const : public ExprNode {
 public:
  explicit Const(Value v) : v_(std::move(v)) {}
  Value eval(EvalContext&) const override { return v_; }

 private:
  Value v_;
};

class FieldRef : public ExprNode {
 public:
  FieldRef(int dataset, int field) : dataset_(dataset), field_(field) {}
  Value eval(EvalContext& c) const override { return c.field(dataset_, field_); }

 private:
  int dataset_, field_;
};

class BuiltinRef : public ExprNode {
 public:
  explicit BuiltinRef(Builtin b) : b_(b) {}
  Value eval(EvalContext& c) const override { return c.builtin(b_); }

 private:
  Builtin b_;
};

class VariableRef : public ExprNode {
 public:
  explicit VariableRef(int id) : id_(id) {}
  Value eval(EvalContext& c) const override { return c.variable(id_); }

 private:
  int id_;
};

class AggregateRef : public ExprNode {
 public:
  explicit AggregateRef(int id) : id_(id) {}
  Value eval(EvalContext& c) const override { return c.aggregate(id_); }

 private:
  int id_;
};

class UnaryNode : public ExprNode {
 public:
  UnaryNode(ops::Unary op, ExprPtr a) : op_(op), a_(std::move(a)) {}
  Value eval(EvalContext& c) const override { return ops::apply(op_, a_->eval(c)); }

 private:
  ops::Unary op_;
  ExprPtr a_;
};

class BinaryNode : public ExprNode {
 public:
  BinaryNode(ops::Binary op, ExprPtr a, ExprPtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(EvalContext& c) const override {
    const Value a = a_->eval(c);
    // Boolean and/or stop early, as the script language evaluates them.
    if (a.type() == Value::Type::Bool) {
      if (op_ == ops::Binary::And && !a.toBool()) return a;
      if (op_ == ops::Binary::Or && a.toBool()) return a;
    }
    return ops::apply(op_, a, b_->eval(c));
  }

 private:
  ops::Binary op_;
  ExprPtr a_, b_;
};

class CallNode : public ExprNode {
 public:
  CallNode(functions::Function f, std::vector<ExprPtr> args) : f_(f), args_(std::move(args)) {}
  Value eval(EvalContext& c) const override {
    std::vector<Value> values;
    values.reserve(args_.size());
    for (const ExprPtr& a : args_) values.push_back(a->eval(c));
    return functions::call(f_, values);
  }

 private:
  functions::Function f_;
  std::vector<ExprPtr> args_;
};

// Only the chosen branch is evaluated.
class IifNode : public ExprNode {
 public:
  IifNode(ExprPtr condition, ExprPtr yes, ExprPtr no)
      : c_(std::move(condition)), yes_(std::move(yes)), no_(std::move(no)) {}
  Value eval(EvalContext& c) const override {
    return c_->eval(c).toBool() ? yes_->eval(c) : no_->eval(c);
  }

 private:
  ExprPtr c_, yes_, no_;
};

struct BuiltinName {
  const char* name;
  Builtin builtin;
  unsigned uses;
};

constexpr BuiltinName kBuiltins[] = {
    {"Date", Builtin::Date, uses::Clock},
    {"Time", Builtin::Time, uses::Clock},
    {"Page", Builtin::Page, uses::Page},
    {"Page#", Builtin::PageN, uses::Page},
    {"TotalPages", Builtin::TotalPages, uses::TotalPages},
    {"TotalPages#", Builtin::TotalPagesN, uses::TotalPages},
    {"Line", Builtin::Line, uses::Line},
    {"Line#", Builtin::LineN, uses::Line},
};

const BuiltinName* findBuiltin(const QString& name) {
  for (const BuiltinName& b : kBuiltins)
    if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return &b;
  return nullptr;
}

struct AggregateName {
  const char* name;
  AggregateKind kind;
};

constexpr AggregateName kAggregates[] = {{"SUM", AggregateKind::Sum},
                                         {"MIN", AggregateKind::Min},
                                         {"MAX", AggregateKind::Max},
                                         {"AVG", AggregateKind::Avg},
                                         {"COUNT", AggregateKind::Count}};

bool isIdentStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Parser {
 public:
  Parser(const QString& text, ExprResolver& resolver) : s_(text), r_(resolver) {}

  Expression parse() {
    Expression e;
    e.root = relational();
    skip();
    if (pos_ < s_.size()) fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(pos_)));
    e.uses = uses_;
    return e;
  }

 private:
  [[noreturn]] void fail(const QString& what) const { throw Error(what); }

  void skip() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  QChar peek() {
    skip();
    return pos_ < s_.size() ? s_[pos_] : QChar();
  }
  bool take(QChar c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // A keyword operator (and, or, div, ...) standing alone.
  bool takeWord(const char* word) {
    skip();
    const QLatin1String w(word);
    if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const int end = pos_ + int(w.size());
    if (end < s_.size() && isIdentChar(s_[end])) return false;
    pos_ = end;
    return true;
  }
  QString identifier() {
    skip();
    const int start = pos_;
    if (pos_ < s_.size() && isIdentStart(s_[pos_]))
      while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
    return s_.mid(start, pos_ - start);
  }

  ExprPtr relational() {
    ExprPtr left = simple();
    while (true) {
      skip();
      ops::Binary op;
      if (s_.mid(pos_, 2) == QLatin1String("<=")) {
        op = ops::Binary::Le;
        pos_ += 2;
      } else if (s_.mid(pos_, 2) == QLatin1String(">=")) {
        op = ops::Binary::Ge;
        pos_ += 2;
      } else if (s_.mid(pos_, 2) == QLatin1String("<>")) {
        op = ops::Binary::Ne;
        pos_ += 2;
      } else if (take(QLatin1Char('='))) {
        op = ops::Binary::Eq;
      } else if (take(QLatin1Char('<'))) {
        op = ops::Binary::Lt;
      } else if (take(QLatin1Char('>'))) {
        op = ops::Binary::Gt;
      } else {
        return left;
      }
      left = binary(op, std::move(left), simple());
    }
  }

  ExprPtr simple() {
    ExprPtr left = term();
    while (true) {
      ops::Binary op;
      if (take(QLatin1Char('+')))
        op = ops::Binary::Add;
      else if (take(QLatin1Char('-')))
        op = ops::Binary::Sub;
      else if (takeWord("or"))
        op = ops::Binary::Or;
      else if (takeWord("xor"))
        op = ops::Binary::Xor;
      else
        return left;
      left = binary(op, std::move(left), term());
    }
  }

  ExprPtr term() {
    ExprPtr left = factor();
    while (true) {
      ops::Binary op;
      if (take(QLatin1Char('*')))
        op = ops::Binary::Mul;
      else if (take(QLatin1Char('/')))
        op = ops::Binary::Div;
      else if (takeWord("div"))
        op = ops::Binary::IntDiv;
      else if (takeWord("mod"))
        op = ops::Binary::Mod;
      else if (takeWord("and"))
        op = ops::Binary::And;
      else
        return left;
      left = binary(op, std::move(left), factor());
    }
  }

  // A chain of operators makes a tree as deep as it is long, and evaluating it recurses as deep.
  ExprPtr binary(ops::Binary op, ExprPtr left, ExprPtr right) {
    if (++operators_ > kMaxOperators) fail(QStringLiteral("the expression is too long"));
    return std::make_unique<BinaryNode>(op, std::move(left), std::move(right));
  }

  ExprPtr factor() {
    // Each level of nesting is a level of this parser's recursion.
    if (++depth_ > kMaxDepth) fail(QStringLiteral("the expression is nested too deeply"));
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    const QChar c = peek();
    if (c.isNull()) fail(QStringLiteral("an operand is missing"));
    if (takeWord("not")) return std::make_unique<UnaryNode>(ops::Unary::Not, factor());
    if (take(QLatin1Char('-'))) return std::make_unique<UnaryNode>(ops::Unary::Neg, factor());
    if (take(QLatin1Char('+'))) return std::make_unique<UnaryNode>(ops::Unary::Plus, factor());
    if (take(QLatin1Char('('))) {
      ExprPtr inner = relational();
      if (!take(QLatin1Char(')'))) fail(QStringLiteral("\")\" is missing"));
      return inner;
    }
    if (c == QLatin1Char('<')) return bracketed();
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
      return std::make_unique<Const>(stringLiteral());
    if (c.isDigit() || c == QLatin1Char('$')) return std::make_unique<Const>(numberLiteral());
    if (isIdentStart(c)) return named();
    fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(pos_)));
  }

  Value stringLiteral() {
    QString out;
    while (true) {
      if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
        ++pos_;
        while (true) {
          if (pos_ >= s_.size()) fail(QStringLiteral("a text is not closed"));
          if (s_[pos_] == QLatin1Char('\'')) {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
              out += QLatin1Char('\'');
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += s_[pos_++];
        }
      } else if (pos_ < s_.size() && s_[pos_] == QLatin1Char('#')) {
        ++pos_;
        const int start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        if (pos_ == start) fail(QStringLiteral("a character code is missing after \"#\""));
        out += QChar(char16_t(s_.mid(start, pos_ - start).toUInt()));
      } else {
        return Value::string(out);
      }
    }
  }

  Value numberLiteral() {
    const int start = pos_;
    if (s_[pos_] == QLatin1Char('$')) {
      ++pos_;
      while (pos_ < s_.size() && std::isxdigit(s_[pos_].toLatin1())) ++pos_;
      bool ok = false;
      const qint64 v = s_.mid(start + 1, pos_ - start - 1).toLongLong(&ok, 16);
      if (!ok) fail(QStringLiteral("a hexadecimal number is malformed"));
      return Value::integer(v);
    }
    while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
    bool real = false;
    if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && s_[pos_ + 1].isDigit()) {
      real = true;
      ++pos_;
      while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('e') || s_[pos_] == QLatin1Char('E'))) {
      int p = pos_ + 1;
      if (p < s_.size() && (s_[p] == QLatin1Char('+') || s_[p] == QLatin1Char('-'))) ++p;
      if (p < s_.size() && s_[p].isDigit()) {
        real = true;
        pos_ = p;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
      }
    }
    const QString text = s_.mid(start, pos_ - start);
    if (!real) {
      bool ok = false;
      const qint64 v = text.toLongLong(&ok);
      if (ok) return Value::integer(v);
    }
    return Value::real(text.toDouble());
  }

  // <dataset."field"> or <name>.
  ExprPtr bracketed() {
    ++pos_;  // '<'
    const int start = pos_;
    bool quoted = false;
    while (pos_ < s_.size() && (quoted || s_[pos_] != QLatin1Char('>'))) {
      if (s_[pos_] == QLatin1Char('"')) quoted = !quoted;
      ++pos_;
    }
    if (pos_ >= s_.size()) fail(QStringLiteral("\">\" is missing"));
    const QString inside = s_.mid(start, pos_ - start).trimmed();
    ++pos_;  // '>'
    const qsizetype dot = inside.indexOf(QLatin1String(".\""));
    if (dot > 0 && inside.endsWith(QLatin1Char('"')))
      return fieldRef(inside.left(dot).trimmed(), inside.mid(dot + 2, inside.size() - dot - 3));
    return nameRef(inside);
  }

  ExprPtr fieldRef(const QString& dataset, const QString& field) {
    const auto [d, f] = r_.resolveField(dataset, field);
    uses_ |= uses::Field;
    return std::make_unique<FieldRef>(d, f);
  }

  ExprPtr nameRef(const QString& name) {
    if (const BuiltinName* b = findBuiltin(name)) {
      uses_ |= b->uses;
      return std::make_unique<BuiltinRef>(b->builtin);
    }
    if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
      return std::make_unique<Const>(Value::boolean(true));
    if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
      return std::make_unique<Const>(Value::boolean(false));
    if (name.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
      return std::make_unique<Const>(Value());
    const int id = r_.resolveVariable(name);
    if (id < 0) fail(QStringLiteral("unknown name \"%1\"").arg(name));
    uses_ |= uses::Variable;
    return std::make_unique<VariableRef>(id);
  }

  ExprPtr named() {
    QString name = identifier();
    // Page#, Line#, TotalPages#
    if (pos_ < s_.size() && s_[pos_] == QLatin1Char('#') && findBuiltin(name + QLatin1Char('#'))) {
      ++pos_;
      name += QLatin1Char('#');
    }
    // dataset."field"
    if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && s_[pos_ + 1] == QLatin1Char('"')) {
      pos_ += 2;
      const qsizetype end = s_.indexOf(QLatin1Char('"'), pos_);
      if (end < 0) fail(QStringLiteral("a field name is not closed"));
      const QString field = s_.mid(pos_, end - pos_);
      pos_ = int(end) + 1;
      return fieldRef(name, field);
    }
    if (peek() == QLatin1Char('(')) return call(name);
    return nameRef(name);
  }

  std::vector<ExprPtr> arguments() {
    std::vector<ExprPtr> args;
    take(QLatin1Char('('));
    if (take(QLatin1Char(')'))) return args;
    do {
      args.push_back(relational());
    } while (take(QLatin1Char(',')));
    if (!take(QLatin1Char(')'))) fail(QStringLiteral("\")\" is missing"));
    return args;
  }

  ExprPtr call(const QString& name) {
    for (const AggregateName& a : kAggregates)
      if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0) return aggregate(a.kind);
    if (name.compare(QLatin1String("IIF"), Qt::CaseInsensitive) == 0) {
      std::vector<ExprPtr> args = arguments();
      if (args.size() != 3) fail(QStringLiteral("IIF takes 3 arguments"));
      return std::make_unique<IifNode>(std::move(args[0]), std::move(args[1]), std::move(args[2]));
    }
    const auto signature = functions::find(name);
    if (!signature) fail(QStringLiteral("unknown function \"%1\"").arg(name));
    std::vector<ExprPtr> args = arguments();
    if (int(args.size()) < signature->minArgs || int(args.size()) > signature->maxArgs)
      fail(QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(signature->minArgs));
    return std::make_unique<CallNode>(signature->function, std::move(args));
  }

  // SUM(expr [, band [, flags]]) and COUNT(band [, flags]); the band is a name, not a value.
  ExprPtr aggregate(AggregateKind kind) {
    take(QLatin1Char('('));
    ExprPtr argument;
    const unsigned outer = uses_;
    if (kind != AggregateKind::Count) {
      uses_ = 0;
      argument = relational();
      uses_ = outer;
      if (!take(QLatin1Char(','))) {
        if (!take(QLatin1Char(')'))) fail(QStringLiteral("\")\" is missing"));
        uses_ |= uses::Aggregate;
        return std::make_unique<AggregateRef>(
            r_.addAggregate(kind, std::move(argument), QString(), 0));
      }
    }
    const QString band = identifier();
    int flags = 0;
    if (take(QLatin1Char(','))) {
      skip();
      const int start = pos_;
      while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
      flags = s_.mid(start, pos_ - start).toInt();
    }
    if (!take(QLatin1Char(')'))) fail(QStringLiteral("\")\" is missing"));
    uses_ |= uses::Aggregate;
    return std::make_unique<AggregateRef>(r_.addAggregate(kind, std::move(argument), band, flags));
  }

  const QString& s_;
  ExprResolver& r_;
  static constexpr int kMaxDepth = 200;
  static constexpr int kMaxOperators = 2000;
  int operators_ = 0;
  int pos_ = 0;
  int depth_ = 0;
  unsigned uses_ = 0;
};

}  // namespace

Expression compileExpression(const QString& text, ExprResolver& resolver) {
  if (text.trimmed().isEmpty()) throw Error(QStringLiteral("the expression is empty"));
  return Parser(text, resolver).parse();
}

}  // namespace tw::reports
