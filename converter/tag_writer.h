// The ID3v1 tag writer: the run's handling of each file the list names. The
// tag's bytes and the file's reads and writes are the tags folder's
// (id3v1_tag.h, tag_target.h); ProbeTag is there too.
#pragma once

#include "tags/id3v1_tag.h"
#include "tags/tag_target.h"

// Tags the regular file named currentName: a new tag appended to an untagged
// file (behind an APE tag that ends it, too), or, once ConfirmOverwrite
// allows it, the stored tag written over with the bytes of cancelled fields
// and the genre kept, and its ID3v1.1 track number too while the new comment
// has at most 28 characters. Only a file that looks like MPEG audio is tagged
// (any regular file with --any-file): one that begins with an ID3v2 tag or
// with MPEG audio frames, or ends in an ID3v1 or an APE tag; any other gets
// "Not an MP3 file!". A name that opens no regular, writable file gets a line
// that says why and is skipped; a file changed while "Confirm" asked (its
// stored tag, size or mode; with --id3v2 its ID3v2 tag too) gets "File
// changed meanwhile!". Any failure after
// the open is the run-time error stop, and a write that fails or comes out
// short leaves the file as it was: an append is cut off again, the bytes of
// an overwrite are written back.
void TagFile();

// For the target TagFile has open: the "Tagging " line, then the tag written
// over the stored one (hasTag) or appended. With --id3v2 the ID3v2 tag too
// (id3v2_file.h): false, with "File has other links!", when it would take a
// rewrite of a file that has other names, which is then left untouched.
bool WriteTag(bool hasTag);
