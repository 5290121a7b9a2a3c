// Boost.Asio's and Boost.Beast's own code, compiled once here (their separate compilation):
// the listener's file then compiles only what it uses, and the two compile side by side.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
