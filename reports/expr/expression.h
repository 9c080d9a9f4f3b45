#pragma once

#include <QString>
#include <memory>
#include <utility>

#include "reports/expr/value.h"

namespace tw::reports {

// The report's own names that expressions read.
enum class Builtin { Date, Time, Page, PageN, TotalPages, TotalPagesN, Line, LineN };
enum class AggregateKind { Sum, Min, Max, Avg, Count };

// What an expression reads while it is evaluated.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual Value field(int dataset, int field) = 0;
  virtual Value builtin(Builtin which) = 0;
  virtual Value variable(int id) = 0;
  virtual Value aggregate(int id) = 0;
};

class ExprNode {
 public:
  virtual ~ExprNode() = default;
  virtual Value eval(EvalContext& context) const = 0;
};
using ExprPtr = std::unique_ptr<const ExprNode>;

// Names an expression refers to, resolved while it is compiled.
class ExprResolver {
 public:
  virtual ~ExprResolver() = default;
  // Dataset and field indexes; throws tw::Error naming what is missing.
  virtual std::pair<int, int> resolveField(const QString& dataset, const QString& field) = 0;
  // A report variable's id, or -1 when there is none of that name.
  virtual int resolveVariable(const QString& name) = 0;
  // Registers an aggregate over a data band (empty: the band the expression's object belongs
  // to decides) and returns its id; flags 1 counts rows of hidden bands, 2 keeps a running total.
  virtual int addAggregate(AggregateKind kind, ExprPtr argument, const QString& band,
                           int flags) = 0;
};

// What a compiled expression reads, so the engine knows which ones can wait for the page count.
namespace uses {
enum : unsigned {
  Field = 1,
  Variable = 2,
  Aggregate = 4,
  Line = 8,
  Page = 16,
  TotalPages = 32,
  Clock = 64,
};
}

struct Expression {
  ExprPtr root;
  unsigned uses = 0;
  Value eval(EvalContext& context) const { return root->eval(context); }
};

// Compiles the text between a memo's brackets; throws tw::Error saying what is wrong.
Expression compileExpression(const QString& text, ExprResolver& resolver);

}  // namespace tw::reports
