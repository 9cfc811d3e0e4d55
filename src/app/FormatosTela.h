#pragma once
// Display formats of the terminal's screen: card numbers, CPF, phone numbers,
// amounts and the 40-column centring of the menu pane.
#include <QString>

namespace FormatosTela {

// Width of the menu pane and of the receipt lines, in characters.
inline constexpr int kColunas = 40;

// The characters '0' to '9' of s, in order.
QString GetSoNumeros(const QString &s);
// s preceded by (40 - length) / 2 blanks; unchanged when 40 characters or longer.
QString CentralizaTexto(const QString &s);
// Groups of four separated by blanks, up to 16 characters; longer: empty.
QString FormataCartao(const QString &n);
// As FormataCartao, the middle groups replaced by "XXXX"; longer than 16: empty.
QString MascaraCartao(const QString &n);
// xxx.xxx.xxx-xx as the digits arrive; longer than 11: empty.
QString FormataCpf(const QString &n);
// "(" area code ") " number; longer than 99: empty.
QString FormataFone(const QString &n);
// An amount in cents as decimal text ("" = 0) with "#,##0.00" and the
// workstation's separators: "123456" -> "1.234,56".
QString FormataValor(const QString &n);
// Groups of four separated by blanks, whatever the length: the prompt line's
// echo of a typed card number, which may run to 19 digits.
QString AgrupaQuatro(const QString &n);

} // namespace FormatosTela
