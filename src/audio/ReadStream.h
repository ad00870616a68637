#pragma once

#include <taglib/tiostream.h>

#include <QByteArray>

#include <memory>

// A read-only stream over a file for TagLib's parsers. TagLib moves about a
// file in many small seeks and reads (headers at the start, tags at the
// end); here a seek only moves the position and reads are served from a few
// cached blocks filled by pread, so a parse costs a handful of system calls.
// Only a regular file opens; writes are ignored.
class TReadStream : public TagLib::IOStream {
public:
    explicit TReadStream(const QByteArray &path);
    ~TReadStream() override;
    TReadStream(const TReadStream &) = delete;
    TReadStream &operator=(const TReadStream &) = delete;

    TagLib::FileName name() const override { return name_.constData(); }
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    long tell() const override { return static_cast<long>(position_); }
    long length() override { return static_cast<long>(length_); }
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}

    void seek(long offset, Position from) override;
    TagLib::ByteVector readBlock(unsigned long size) override;

private:
    static constexpr long long BlockSize = 4 * 1024;
    static constexpr int BlockCount = 8;

    struct TBlock {
        long long Offset = -1;
        long long Size = 0;
        char *Data = nullptr; // BlockSize bytes of buffer_
    };

    const TBlock *Block(long long offset);

    QByteArray name_;
    int fd_ = -1;
    long long length_ = 0;
    long long position_ = 0;
    TBlock blocks_[BlockCount];
    int next_ = 0;
    // The blocks' bytes, allocated at the first read through them and left
    // uninitialised: every byte used was read from the file first.
    std::unique_ptr<char[]> buffer_;
};
