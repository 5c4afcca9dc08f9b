#pragma once

// The checks of the parties' documents: CPF and CNPJ check digits, the tax-id check of the
// registration screens (which also records in the database whether the id may issue pick-ups
// and dispatch notes), the state registrations, and the address of a postal code.

#include <QString>

// CPF: 11 digits, or "ddd.ddd.ddd-dd". CNPJ: 14 characters, or "AA.AAA.AAA/AAAA-DD", whose
// first twelve may be letters or digits and whose last two are digits. Both by their two
// modulo-11 check digits, each character counting as its code minus that of "0"; anything else,
// and an id whose characters are all equal, is invalid. Digits are 0-9 only; letters count in
// upper case; blanks around the id are ignored. They never raise.
bool ValidaCPF(const QString& texto);
bool ValidaCNPJ(const QString& texto);

// The general tax-id check: a CNPJ when the id has the shape of one (14 characters or the CNPJ
// mask), else a CPF. The verdict is recorded for the id in the database (allowed or barred
// from pick-up and dispatch-note issue); returns the validity.
bool ValidaCNPJCPFColeta(const QString& documento);

// A state registration (inscrição estadual) of a state, after removing "," "-" "." and "/";
// "ISENTO" (exempt) is accepted.
bool ValidaInscricaoEstadual(const QString& numero, const QString& uf);

// What the postal register knows of a postal code.
struct EnderecoCEP {
    QString cep;
    QString endereco;
    QString logAbrev;  // the abbreviated street type ("R", "AV" ...)
    QString cidade;
    QString bairro;
    QString uf;
    QString siglaAerea;
    QString localizacao;  // "C" capital, "I" interior
    int codCidade = 0;    // 0 when the city is not registered
};

// Looks the postal code up (only its digits count); `endereco` is emptied first and filled when
// the code is known. Database errors reach the caller.
bool BuscaCEP(const QString& cep, EnderecoCEP& endereco);
// The postal code of a street of a city and state (case and accents do not count); the same
// outputs as BuscaCEP.
bool BuscaCEPPorEndereco(const QString& rua, const QString& cidade, const QString& uf, EnderecoCEP& endereco);
// A postal code that serves a whole locality (no street of its own): its city name and state
// in `endereco`; false when the code is no locality's.
bool BuscaCEPGenerico(const QString& cep, EnderecoCEP& endereco);
