#pragma once

#include <Qt>

// What each node of the object tree keeps: its role, the exact names of its object and field
// (never a model pointer, which a synchronisation may replace), and what was computed for it
// when it was built or refreshed, so painting never asks the model.
namespace ObjectTree {

enum TNodeRole : int { nrRoot = 0, nrCategory = 1, nrObject = 2, nrField = 3 };

constexpr int RoleNode = Qt::UserRole + 1;
constexpr int RoleObject = Qt::UserRole + 2;
constexpr int RoleField = Qt::UserRole + 3;
constexpr int RoleImage = Qt::UserRole + 4;
constexpr int RoleState = Qt::UserRole + 5;
constexpr int RoleError = Qt::UserRole + 6;
constexpr int RoleKindCode = Qt::UserRole + 7;

} // namespace ObjectTree
