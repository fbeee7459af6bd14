/*
 * Wires the account objects in the order the header declares them: the session comes first,
 * because its settings feed the codec and both channels, and a missing setting becomes an empty
 * text.
 */
#include "JMAccountPlatform.h"

namespace zelo {

JMAccountPlatform::JMAccountPlatform(JMMainQueue& mainQueue, const std::string& bundleDir, const std::string& dataDir)
    : m_session(bundleDir, dataDir),
      m_http(mainQueue),
      m_codec(m_session.codecTable().value_or("")),
      m_encoded(m_http, m_codec, m_session.serverAddress().value_or("")),
      m_plain(m_http, m_session.serverAddress().value_or("")),
      m_login(m_encoded, m_plain, m_session),
      m_pay(m_encoded, m_plain, m_session) {}

} // namespace zelo
