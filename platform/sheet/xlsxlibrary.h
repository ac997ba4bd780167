#pragma once
// libxlsxwriter, loaded when a workbook is first saved rather than with the program: it
// and the zip and crypto libraries it needs would cost every start, and most runs save
// no report.

#include <xlsxwriter.h>

namespace sheet::xlsxlib {

// The library's functions that saving calls.
// clang-format off
#define QUMA_XLSX_FUNCTIONS(X) \
    X(chart_add_series) \
    X(chart_axis_major_gridlines_set_line) \
    X(chart_axis_major_gridlines_set_visible) \
    X(chart_axis_minor_gridlines_set_visible) \
    X(chart_axis_set_label_align) \
    X(chart_axis_set_min) \
    X(chart_axis_set_name) \
    X(chart_axis_set_num_font) \
    X(chart_axis_set_num_format) \
    X(chart_legend_set_position) \
    X(chart_plotarea_set_fill) \
    X(chart_series_set_categories) \
    X(chart_series_set_line) \
    X(chart_series_set_marker_fill) \
    X(chart_series_set_marker_line) \
    X(chart_series_set_marker_size) \
    X(chart_series_set_marker_type) \
    X(chart_series_set_name) \
    X(chart_series_set_name_range) \
    X(chart_series_set_smooth) \
    X(chart_series_set_trendline) \
    X(chart_series_set_trendline_line) \
    X(chart_series_set_trendline_name) \
    X(chart_series_set_values) \
    X(chart_set_table) \
    X(chart_title_off) \
    X(chart_title_set_name) \
    X(chartsheet_activate) \
    X(chartsheet_hide) \
    X(chartsheet_set_chart) \
    X(format_set_align) \
    X(format_set_bold) \
    X(format_set_border) \
    X(format_set_font_color) \
    X(format_set_indent) \
    X(format_set_num_format) \
    X(format_set_reading_order) \
    X(format_set_rotation) \
    X(format_set_shrink) \
    X(format_set_text_wrap) \
    X(lxw_strerror) \
    X(lxw_workbook_free) \
    X(workbook_add_chart) \
    X(workbook_add_chartsheet) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(workbook_define_name) \
    X(workbook_new) \
    X(worksheet_activate) \
    X(worksheet_fit_to_pages) \
    X(worksheet_freeze_panes) \
    X(worksheet_hide) \
    X(worksheet_set_column) \
    X(worksheet_set_footer) \
    X(worksheet_set_header) \
    X(worksheet_set_row) \
    X(worksheet_write_blank) \
    X(worksheet_write_boolean) \
    X(worksheet_write_comment_opt) \
    X(worksheet_write_formula_num) \
    X(worksheet_write_formula_str) \
    X(worksheet_write_number) \
    X(worksheet_write_string)
// clang-format on

struct Functions {
#define QUMA_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
    QUMA_XLSX_FUNCTIONS(QUMA_XLSX_MEMBER)
#undef QUMA_XLSX_MEMBER
};

// The functions of the loaded library; loads it on the first call. Raises the
// application error when it cannot be loaded or lacks one of them.
const Functions& functions();

} // namespace sheet::xlsxlib
