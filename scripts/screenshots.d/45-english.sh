# The interface in English (--lang en), where the texts run longer than the
# Korean ones: the settings dialog on its general and shortcut tabs, the
# character and paragraph format dialogs and the format panel.
shot english-settings-general.png "key ctrl+comma" --lang en
shot english-settings-shortcuts.png "key ctrl+comma sleep 0.5 mousemove 819 135 click 1" --lang en
if [ -n "$DOC_PATH" ]; then
  shot english-char-format.png "key ctrl+d" --lang en "$DOC_PATH"
  shot english-para-format.png "key ctrl+shift+d" --lang en "$DOC_PATH"
  shot english-page-setup.png "key ctrl+shift+p" --lang en "$DOC_PATH"
  shot english-format-panel.png "key F7" --lang en "$DOC_PATH"
fi
