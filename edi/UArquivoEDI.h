#pragma once

// The text files of the data interchange: Windows-1252, every line ended by CR LF, written
// under a temporary name and renamed to their own only when complete, so that a failed run
// leaves no partial file and never replaces one that exists.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <stdexcept>

namespace korv::db {
class Connection;
}

// A file of that name already exists: nothing was written.
class EArquivoExistente : public std::runtime_error {
public:
    explicit EArquivoExistente(const QString& caminho);
    QString caminho;
};

// A folder of the working folder ("CONEMB", "OCOREN", "DOCCOB"), created when missing; the
// path ends with "/".
QString PastaEDI(const QString& nome);

// The settings of the headers a file needs (edi_parametro keys) that are blank: the refusal to show
// before anything is written, or empty when all are set.
QString ParametrosEDIPendentes(korv::db::Connection& conexao, const QStringList& chaves);

// The settings every CONEMB and OCOREN header carries: the forwarder's name and tax id.
inline const QStringList kParametrosTransportadoraEDI{QStringLiteral("EDI_RAZAO_SOCIAL"), QStringLiteral("EDI_CNPJ")};

// The first column of each row of a query, as text, in the order returned.
QStringList LinhasDaConsulta(korv::db::Connection& conexao, const QString& sql, const QVariantList& valores = {});

// Writes `linhas` as the file `caminho` (a TArquivoEDI: refused when it exists, whole or absent),
// telling the lines written so far and the total after each.
void GravaLinhasEDI(const QString& caminho, const QStringList& linhas, bool maiusculas = false,
                    const std::function<void(int feitas, int total)>& progresso = {});

class TArquivoEDI {
public:
    // Starts the file `caminho`; refuses (EArquivoExistente) when it already exists.
    // `maiusculas` writes the letters a-z of every line in upper case (other characters as given).
    explicit TArquivoEDI(const QString& caminho, bool maiusculas = false);
    ~TArquivoEDI();
    TArquivoEDI(const TArquivoEDI&) = delete;
    TArquivoEDI& operator=(const TArquivoEDI&) = delete;

    void EscreveLinha(const QString& linha);
    int LinhasEscritas() const { return m_linhas; }
    // Writes what is pending and gives the file its name.
    void Conclui();
    const QString& caminho() const { return m_caminho; }

private:
    void Descarrega();

    QString m_caminho;
    QFile m_arquivo;
    QByteArray m_pendente;
    bool m_maiusculas;
    bool m_concluido = false;
    int m_linhas = 0;
};
