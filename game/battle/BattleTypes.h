#pragma once
// Records and enumerations the battle pieces share: the question record, the sides of a
// battle, the battle's kind and state, and the enemy's strength. Stored as 32-bit integers.
#include <cstdint>

namespace game {

enum class PKType : std::int32_t { Basic = 0, Freedom = 1, Teach = 2 };
enum class PKState : std::int32_t { Underway = 0, Pause = 1, Victory = 2, Defeated = 3 };
enum class PKGrade : std::int32_t { Low = 0, Middle = 1, High = 2 };

enum class CarAttribute : std::int32_t { Player = 0, Enemy = 1 };
enum class ShellAttribute : std::int32_t { PlayerShell = 0, EnemyShell = 1 };

enum class FormulaStyle : std::int32_t { BoxValue = 0, TwoValue = 1, ThreeValue = 2 };

// The operator between two operands of a question (TopicFormula::OperatorSign).
enum class OperatorSign : std::int32_t { Plus = 0, Minus = 1 };

// One generated question. The right result is kept by the board (rightNumber).
struct Formula {
    int numA = 0;
    OperatorSign operatorSign = OperatorSign::Plus;
    int numB = 0;
    OperatorSign operatorSign2 = OperatorSign::Plus;  // three-operand questions only
    int numC = 0;                                     // three-operand questions only
};

}  // namespace game
