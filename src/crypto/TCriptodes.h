#pragma once
// The field forms of the card data: DES-ECB under an 8-character key, carried
// as uppercase hexadecimal text.
//
// Two forms exist. The password form (cripto_senhahex) enciphers the bytes
// zero-padded to whole blocks; decryption stops at the first byte below 32, so
// it is used for PINs and the terminal password. The text form (cripto_texto)
// prefixes the length in four digits and pads with the character '0'; it is
// used for card numbers and the PIN working key. Its decryption goes through
// the same cut, so it gives back texts of characters from 32 up whole; a text
// with a control character comes back cut just before it.
//
// Bounds: the work arrays hold 1000 bytes. An input to cripto_chave /
// cripto_senhahex / decripto_chave / decripto_senhahex of more than 1000 bytes
// (more than 2000 hexadecimal digits) gives an empty result; a text of more
// than 996 characters makes cripto_texto fail with -1.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <memory>

#include "crypto/TCrypto.h"

class TDES;

class TCriptodes {
public:
  static constexpr int kTamanhoMaximo = 1000;     // bytes per cipher call
  static constexpr int kTamanhoMaximoTexto = 996; // text of the text form

  TCriptodes();
  ~TCriptodes();
  TCriptodes(const TCriptodes &) = delete;
  TCriptodes &operator=(const TCriptodes &) = delete;

  // '0'..'9' for 0..9, 'A'..'F' for 10..15 (only the low four bits count).
  static char ByteToHex(quint8 valor);
  // The character's code minus 48 when it is '9' or below, otherwise minus 55
  // (kept to 8 bits; callers use the low four bits).
  static quint8 HexToByte(char c);
  // Two uppercase digits per byte, high nibble first.
  static QByteArray StrToHex(QByteArrayView bytes);
  // Pairs of digits to bytes; lowercase decodes like uppercase, a final unpaired
  // digit is dropped and other characters give a byte without error.
  static QByteArray HexToStr(QByteArrayView hex);
  // The first n + 1 bytes of the array (never past its end); empty when n is
  // negative or above 2147483646.
  static QByteArray ArrayToString(QByteArrayView array, qint64 n);
  // The bytes before the first byte whose code is below 32.
  static QByteArray GetStringLimpa(QByteArrayView bytes);
  // Left-padded with '0' to a whole number of 8-character blocks ("" -> "00000000").
  static QByteArray normaliza_chave(const QByteArray &chave);
  // Right-padded with '0' to a whole number of 8-character blocks.
  static QByteArray normaliza_texto(const QByteArray &texto);

  // DES-ECB ciphertext of the plain bytes zero-padded to whole blocks.
  QByteArray cripto_chave(const QByteArray &plano, const QByteArray &chave);
  // Plain text of the ciphertext, cut at the first byte below 32.
  QByteArray decripto_chave(const QByteArray &cifrado, const QByteArray &chave);
  QByteArray cripto_senhahex(const QByteArray &plano, const QByteArray &chave);
  QByteArray decripto_senhahex(const QByteArray &hex, const QByteArray &chave);

  // 0 with the hexadecimal cipher text in saida; -1 with a one-line description
  // of the failure in saida.
  int cripto_texto(const QByteArray &chave, const QByteArray &texto, QByteArray &saida);
  // 0 with the plain text in saida; -1 with a one-line description in saida.
  int decripto_texto(const QByteArray &chave, const QByteArray &hex, QByteArray &saida);

private:
  void CreateTDes(TCipherMode modo);
  void FreeTDes();
  // Runs a fresh cipher once over the input copied into g_input, leaving the
  // result in g_output; the padded length, or -1 when the input is over the bound.
  int Executa(const QByteArray &entrada, const QByteArray &chave, bool cifra);

  std::array<quint8, kTamanhoMaximo + 1> g_input{};
  std::array<quint8, kTamanhoMaximo + 1> g_output{};
  std::unique_ptr<TDES> g_des;
};
