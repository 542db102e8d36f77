#pragma once

#include "doc/bxposition.h"

#include <memory>

namespace brixo::Doc {

class BxDocument;

// Keeps the anchors of a document's comments on the words they were put on
// while the document's text is edited. The anchors are model positions; an
// edit anywhere (typing, deleting, splitting or joining paragraphs, putting
// in or deleting whole blocks) is found by comparing the text before with
// the text after, and each anchor goes where its character went. A comment
// whose words are all deleted stays, as a point where they stood.
//
// The text as read is kept: while an anchor still stands where it was read
// (the edits were undone, or never came near it), it is given back exactly
// as read. A comment added or moved by anything else since is followed from
// the text it was last given on.
class BxCommentAnchors
{
public:
    BxCommentAnchors();
    ~BxCommentAnchors();
    BxCommentAnchors(const BxCommentAnchors &) = delete;
    BxCommentAnchors &operator=(const BxCommentAnchors &) = delete;

    // Takes `document`'s text and anchors as those later edits are measured
    // from.
    void reset(const BxDocument &document);
    // Moves the anchors of `after`'s comments, which stood in `before`'s
    // text, to where that text now stands in `after`.
    void follow(const BxDocument &before, BxDocument &after);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace brixo::Doc
