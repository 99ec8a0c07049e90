// A fresh folder under the temporary directory, removed with everything in it at scope end;
// and a guard that restores the current directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

class ScopedTempDir {
public:
    ScopedTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    ScopedTempDir(ScopedTempDir const&) = delete;
    ScopedTempDir& operator=(ScopedTempDir const&) = delete;
    ~ScopedTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path const& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }

    // Writes `content` to `relative` (folders created as needed) and returns the full path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const
    {
        std::filesystem::path const full = m_path / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return full;
    }

private:
    std::filesystem::path m_path;
};

class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() : m_saved(std::filesystem::current_path()) {}
    CurrentDirectoryGuard(CurrentDirectoryGuard const&) = delete;
    CurrentDirectoryGuard& operator=(CurrentDirectoryGuard const&) = delete;
    ~CurrentDirectoryGuard()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_saved, ignored);
    }

private:
    std::filesystem::path m_saved;
};

// Sets an environment variable for the scope and restores the previous value.
class ScopedEnv {
public:
    ScopedEnv(char const* name, std::string const& value) : m_name(name)
    {
        if (char const* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;
    ~ScopedEnv()
    {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};
