# The dialogs reached only through clicks (insert, page, review, tool, table
# and format dialogs, and consent, which no window declares), each open over a
# short document, and the ribbon tabs shown only in some states (AI, Table
# Tools, Picture Tools).
# They are drawn by the dialog tests (offscreen, the real view model and canvas),
# which save one picture per dialog when BX_DIALOG_SHOTS names a folder.
for dialog_test in tst_bxinsertdialogs tst_bxreviewdialogs tst_bxformatdialogs tst_bxappdialogs tst_bxribbonreviewtabs; do
  bin="${BX_BUILD_DIR:-build}/tests/$dialog_test"
  if [ -x "$bin" ]; then
    BX_DIALOG_SHOTS="$OUT" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Material \
      "$bin" screenshots >/dev/null || echo "$dialog_test: some pictures were not taken" >&2
    echo "wrote the $dialog_test pictures to $OUT"
  else
    echo "build $dialog_test first" >&2
  fi
done
