#pragma once

#include <array>
#include <cstddef>

// The editor's two lists of lines, as ListView addresses them: column 0 is a
// line's own text, column n its sub-item n. The ids are the cells a save reads;
// the others are for show. Each list's table gives every column its caption
// and width in the order of the ids, and the editor builds its headers from it.

// One column of a list: its id (its place in the list), its caption and its
// width in twips; a column of width 0 is hidden.
struct LineColumn
{
    int id;
    const char *caption;
    double widthTwips;
};

namespace AccountwiseColumn {
enum Id : int { SINo, AccountDescription, AccountID, Currency, Count };

inline constexpr std::array<LineColumn, Count> all{{
    {SINo, "SINo", 1000},
    {AccountDescription, "Account Description", 9100},
    {AccountID, "AccountID", 0},
    {Currency, "Currency", 3300},
}};
}

namespace DepartmentwiseColumn {
enum Id : int { SINo, AccountDescription, Department, AccountID, DepartmentID, Currency, Count };

inline constexpr std::array<LineColumn, Count> all{{
    {SINo, "SINo", 1100},
    {AccountDescription, "Account Description", 5600},
    {Department, "Department", 4500},
    {AccountID, "AccountID", 0},
    {DepartmentID, "DepartmentID", 0},
    {Currency, "Currency", 2250},
}};
}

// The editor's pages, in the order of its tabs: each shows one of the lists.
namespace LinePage {
enum Id : int { Accountwise, Departmentwise, Count };
}

namespace LineColumns {
// Whether every column of a table stands at the place its id names.
template<std::size_t N>
constexpr bool inIdOrder(const std::array<LineColumn, N> &columns)
{
    for (std::size_t place = 0; place < N; ++place) {
        if (columns[place].id != int(place))
            return false;
    }
    return true;
}
}

static_assert(LineColumns::inIdOrder(AccountwiseColumn::all));
static_assert(LineColumns::inIdOrder(DepartmentwiseColumn::all));
