#include "audio/ReadStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

TReadStream::TReadStream(const QByteArray &path) : name_(path)
{
    // Without blocking: a named pipe would wait in open() for a writer.
    fd_ = ::open(name_.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        length_ = st.st_size;
}

TReadStream::~TReadStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TReadStream::seek(long offset, Position from)
{
    long long target = offset;
    if (from == Current)
        target += position_;
    else if (from == End)
        target += length_;
    position_ = std::max<long long>(0, target);
}

TagLib::ByteVector TReadStream::readBlock(unsigned long size)
{
    if (fd_ < 0 || position_ >= length_ || size == 0)
        return {};
    // A request is served up to the file's end. TagLib computes some lengths
    // by subtracting from a length field, so a corrupt field arrives as a
    // size near 2^64: it is compared unsigned and gets what the file holds.
    // No tag or header of an audio file is near 256 MB either: a larger
    // request gets what fits that bound.
    constexpr unsigned long long MaxRead = 256ULL * 1024 * 1024;
    const auto available = static_cast<unsigned long long>(length_ - position_);
    const auto wanted = static_cast<long long>(std::min({static_cast<unsigned long long>(size), available, MaxRead}));
    TagLib::ByteVector out(static_cast<unsigned int>(wanted), '\0');
    long long done = 0;
    if (wanted > 2 * BlockSize) {
        // A large read (a picture, a tag of many KB) goes straight to the
        // file.
        while (done < wanted) {
            const ssize_t got = ::pread(fd_, out.data() + done, static_cast<size_t>(wanted - done), position_ + done);
            if (got <= 0)
                break;
            done += got;
        }
    } else {
        while (done < wanted) {
            const long long at = position_ + done;
            const TBlock *block = Block(at - at % BlockSize);
            if (!block)
                break;
            const long long from = at - block->Offset;
            const long long count = std::min<long long>(wanted - done, block->Size - from);
            if (count <= 0)
                break;
            std::memcpy(out.data() + done, block->Data + from, static_cast<size_t>(count));
            done += count;
        }
    }
    out.resize(static_cast<unsigned int>(done));
    position_ += done;
    return out;
}

const TReadStream::TBlock *TReadStream::Block(long long offset)
{
    for (const TBlock &block : blocks_) {
        if (block.Offset == offset)
            return &block;
    }
    if (!buffer_) {
        buffer_.reset(new char[BlockSize * BlockCount]);
        for (int i = 0; i < BlockCount; ++i)
            blocks_[i].Data = buffer_.get() + i * BlockSize;
    }
    TBlock &block = blocks_[next_];
    next_ = (next_ + 1) % BlockCount;
    block.Offset = offset;
    block.Size = 0;
    while (block.Size < BlockSize) {
        const ssize_t got =
            ::pread(fd_, block.Data + block.Size, static_cast<size_t>(BlockSize - block.Size), offset + block.Size);
        if (got <= 0)
            break;
        block.Size += got;
    }
    if (block.Size == 0) {
        block.Offset = -1;
        return nullptr;
    }
    return &block;
}
