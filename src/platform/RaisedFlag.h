#pragma once

namespace zolvarin {

// Sets a flag for as long as it lives, however the scope ends.
class RaisedFlag
{
public:
    explicit RaisedFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RaisedFlag() { m_flag = false; }
    RaisedFlag(const RaisedFlag &) = delete;
    RaisedFlag &operator=(const RaisedFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace zolvarin
