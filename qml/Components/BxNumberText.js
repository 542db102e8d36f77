.pragma library

// Reading numbers the way the dialogs' free text fields take them: the
// longest leading decimal number of the trimmed text, so "12abc" and "120mm"
// read 12 and 120 and "abc" reads nothing (NaN). No exponents, no "Infinity".
function leadingNumber(text) {
    var match = /^[+-]?(\d+(\.\d*)?|\.\d+)/.exec(String(text === undefined || text === null ? "" : text).trim())
    return match ? Number(match[0]) : NaN
}

// The shortest text of a number rounded to one decimal place: 120.25 -> "120.3",
// 100.0 -> "100".
function oneDecimal(value) {
    return String(Math.round(Number(value) * 10) / 10)
}
