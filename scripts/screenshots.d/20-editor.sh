# The editor view: the page with both rulers, the find bar with a term typed,
# the context menu of a right click on the page and the command palette.
if [ -n "$DOC_PATH" ]; then
  shot editor-rulers.png "" "$DOC_PATH"
  shot editor-find-bar.png "key ctrl+h sleep 0.5 type e" "$DOC_PATH"
  shot editor-context-menu.png "mousemove 700 450 sleep 0.3 click 3" "$DOC_PATH"
  shot editor-palette.png "key ctrl+k sleep 0.5 type zoom" "$DOC_PATH"
  shot editor-light.png "" --light "$DOC_PATH"
fi

# A Markdown document opens in the split view: the source beside the preview.
MD_SAMPLE="$(mktemp -d)/notes.md"
printf '# 회의 메모\n\n첫째 안건은 **예산**이다.\n\n- 하나\n- 둘\n' > "$MD_SAMPLE"
shot editor-markdown.png "" "$MD_SAMPLE"
