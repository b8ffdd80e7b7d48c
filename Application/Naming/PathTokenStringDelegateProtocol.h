#pragma once

class PathTokenString;

// Told whenever a template's token list is replaced.
class PathTokenStringDelegateProtocol
{
public:
    virtual ~PathTokenStringDelegateProtocol() = default;
    virtual void pathTokenStringHasChanged(PathTokenString *tokenString) = 0;
};
