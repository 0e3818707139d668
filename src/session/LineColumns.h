#pragma once

// The columns of the editor's two lists of lines, as ListView addresses them:
// column 0 is a line's own text, column n its sub-item n. The ids are the
// cells a save reads; the others are for show.
namespace AccountwiseColumn {
inline constexpr int SINo = 0;
inline constexpr int AccountDescription = 1;
inline constexpr int AccountID = 2;
inline constexpr int Currency = 3;
}

namespace DepartmentwiseColumn {
inline constexpr int SINo = 0;
inline constexpr int AccountDescription = 1;
inline constexpr int Department = 2;
inline constexpr int AccountID = 3;
inline constexpr int DepartmentID = 4;
inline constexpr int Currency = 5;
}
