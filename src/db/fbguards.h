#pragma once

// Small owners of Firebird client objects, so that a call that throws halfway
// through leaves nothing behind. Private to the data-access layer.

#include "db/engine.h"

#include <firebird/Interface.h>

#include <utility>

namespace kesif::db {

// A status object of the client with the throwing wrapper around it,
// disposed when the scope ends. The client's exception clones the status,
// so converting it after the status is gone is fine.
class StatusGuard
{
public:
    StatusGuard() : m_status(Engine::master()->getStatus()) {}
    ~StatusGuard() { m_status.dispose(); }
    StatusGuard(const StatusGuard&) = delete;
    StatusGuard& operator=(const StatusGuard&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &m_status; }

private:
    Firebird::ThrowStatusWrapper m_status;
};

// A reference-counted interface (IMessageMetadata, IMetadataBuilder, an
// attachment to be dropped) released when the scope ends. release() takes no
// status and never throws.
template <typename T>
class Released
{
public:
    explicit Released(T* p = nullptr) : m_p(p) {}
    ~Released()
    {
        if (m_p)
            m_p->release();
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Hands the object over to the caller, who releases it from now on.
    T* take() { return std::exchange(m_p, nullptr); }
    void reset(T* p = nullptr)
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }

private:
    T* m_p;
};

// An open blob. close() ends it normally; a blob still open when the scope
// ends (an error came first) is cancelled, and released if even that fails.
class BlobGuard
{
public:
    explicit BlobGuard(Firebird::IBlob* blob) : m_blob(blob) {}
    ~BlobGuard()
    {
        if (!m_blob)
            return;
        StatusGuard status;
        try {
            m_blob->cancel(status.get());
        } catch (const Firebird::FbException&) {
            m_blob->release();
        }
    }
    BlobGuard(const BlobGuard&) = delete;
    BlobGuard& operator=(const BlobGuard&) = delete;

    Firebird::IBlob* operator->() const { return m_blob; }
    // A blob closed without error is released by the client.
    void close(Firebird::ThrowStatusWrapper* status)
    {
        m_blob->close(status);
        m_blob = nullptr;
    }

private:
    Firebird::IBlob* m_blob;
};

// A result set closed when the scope ends (released if closing fails).
class CursorGuard
{
public:
    explicit CursorGuard(Firebird::IResultSet* rs) : m_rs(rs) {}
    ~CursorGuard()
    {
        if (!m_rs)
            return;
        StatusGuard status;
        try {
            m_rs->close(status.get());
        } catch (const Firebird::FbException&) {
            m_rs->release();
        }
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

    void close(Firebird::ThrowStatusWrapper* status)
    {
        m_rs->close(status);
        m_rs = nullptr;
    }

private:
    Firebird::IResultSet* m_rs;
};

} // namespace kesif::db
