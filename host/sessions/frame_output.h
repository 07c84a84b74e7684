// Where a render's frames go, in a folder other renders may share: the frames' names, the
// claim a plain render lays on its frames so that a second one into the same folder stops
// instead of mixing with it, and the empty file that claims one frame for one render among
// many (placeholders).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "host/io/pending_removal.h"
#include "host/render/frame_encoding.h"
#include "host/render/renderer.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

// Another render writes the same frames into the folder; what() names it.
class OutputConflict : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The files of one sequence: "<stem>-<frame>.<ext>", and "<stem>-<frame>-region-X-Y-WxH.<ext>"
// for a region, so a crop never takes the place of a whole frame.
class FrameNames {
public:
    FrameNames(std::string directory, const std::string& source, FrameFormat format,
               const PixelRegion& region);
    std::string pathOf(LWFrame frame) const;
    // "<stem>.<ext>" with the region's part: what one sequence's claims are named after.
    std::string sequenceName() const;
    const std::string& directory() const { return m_directory; }

private:
    std::string m_directory;
    std::string m_stem;
    std::string m_suffix;
};

// A plain render's claim on frames first to last of a sequence: a hidden file in the folder
// naming the range, the process and its machine, removed when the render ends. Laying it
// throws OutputConflict when a render still running (or one of another machine) claims any of
// these frames; claims of ended renders on this machine are cleared.
class SequenceClaim {
public:
    SequenceClaim(const FrameNames& names, LWFrame first, LWFrame last);
    ~SequenceClaim();
    SequenceClaim(const SequenceClaim&) = delete;
    SequenceClaim& operator=(const SequenceClaim&) = delete;

private:
    std::string m_path;
    io::PendingRemoval m_removal;
};

// One frame claimed by an empty file created exclusively (a network file system included,
// where exclusive creation holds): the frame then replaces it, and a frame abandoned removes
// it. take() answers null when the file is there already (another render's claim, or the
// frame itself); throws std::runtime_error naming the file when it cannot be made.
class FrameClaim {
public:
    static std::unique_ptr<FrameClaim> take(const std::string& path);
    explicit FrameClaim(const std::string& path);
    ~FrameClaim();
    FrameClaim(const FrameClaim&) = delete;
    FrameClaim& operator=(const FrameClaim&) = delete;

    // The frame has replaced the placeholder: nothing to remove.
    void fulfilled() { m_fulfilled = true; }

private:
    std::string m_path;
    io::PendingRemoval m_removal;
    bool m_fulfilled = false;
};

} // namespace quarn::host
