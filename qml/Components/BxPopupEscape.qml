import QtQuick
import QtQuick.Controls

// Escape closes the popup this stands in while it is open without the
// keyboard, as one opened from a ribbon button is: the button leaves the
// keys with the page, so the popup's own Escape never hears them. A popup
// that holds the keyboard closes at Escape by itself.
Shortcut {
    required property Popup popup

    sequences: [StandardKey.Cancel]
    enabled: popup.opened && !popup.activeFocus
    onActivated: popup.close()
}
