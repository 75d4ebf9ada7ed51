// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart windows share: the bars' colours, bars that take new values in one go, a value
// axis labelled in whole numbers, and an opening size that shows the whole chart and every row of
// the table.
#pragma once

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBoxLayout>
#include <QChartView>
#include <QScrollArea>
#include <QTableView>
#include <QValueAxis>
#include <QWidget>

namespace ui {

// The bars' colours, the same in every chart: the budget's, and that of what is set against it
// (a balance, the spending). Qt Charts would colour each set by its place in the series.
inline constexpr QRgb BudgetBarColour = 0x99ca53;
inline constexpr QRgb AmountBarColour = 0x209fdf;
void ColourBars(QBarSet& budgets, QBarSet& amounts);

// The set's bars show values, those at the places in selected in the set's selected colour. A
// set whose values changed takes them all anew: each value changed alone lays out every bar of
// the series again. Bars taken anew keep the colours of the selection they were taken under, so
// the selection is cleared before and made again after.
void ShowBars(QBarSet& bars, const QList<qreal>& values, const QList<int>& selected = {});

// The axis spans low to high in round numbers, a whole number at every tick: the bars are whole
// amounts and the labels show no decimals, so a step under one would repeat a label. The axis
// is set only when that changes, since a new range lays out the whole chart again.
void SpanWholeNumbers(QValueAxis& axis, qreal low, qreal high);

// Makes the view at least as large as the title and every label of categories need: Qt Charts
// cuts a label short that lacks the room. The chart's labels are horizontal bars' categories.
void MakeRoomForLabels(QChartView& view, QBarCategoryAxis& categories);

// Resizes window, whose layout holds chart (the scroll area of a chart view) above table, so
// that both show whole as far as the screen allows, and shares the height between them in
// proportion to what each holds. Called once their contents are in place.
void OpenWithAllInView(QWidget& window, QBoxLayout& layout, QScrollArea& chart, QTableView& table);

}  // namespace ui
