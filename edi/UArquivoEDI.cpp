/*
 * Writes text files that appear under their final name only when complete. Lines gather in
 * m_pendente, go to a ".parcial" file in blocks, and Conclui renames it; without a successful
 * Conclui the destructor deletes it. GravaLinhasEDI runs this whole cycle for a ready list, which
 * LinhasDaConsulta can supply from a query.
 */
#include "edi/UArquivoEDI.h"

#include <QDir>
#include <QFileInfo>

#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/db/Connection.h"
#include <libpq-fe.h>
#include "platform/office/Codificacao.h"

namespace {

// A threshold of 65536 bytes, not a limit: the line that crosses it is still written whole.
constexpr qsizetype kBlocoEscrita = 1 << 16;

QString SufixoTemporario()
{
    return QStringLiteral(".parcial");
}

// Upper case of the letters a to z only: an accented letter keeps its byte ("Itaú" -> "ITAú").
QString MaiusculasAscii(QString linha)
{
    for (QChar& c : linha)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return linha;
}

}  // namespace

EArquivoExistente::EArquivoExistente(const QString& nome)
    : std::runtime_error(QStringLiteral("O arquivo %1 já existe; nada foi gravado.")
                             .arg(QDir::toNativeSeparators(nome))
                             .toStdString()),
      caminho(nome)
{
}

// mkpath also succeeds when the folder is already there. The trailing slash lets callers append a
// file name directly.
QString PastaEDI(const QString& nome)
{
    const QString pasta = CaminhoPastaSistema(nome);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta).toStdString());
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

// The final name is tested before opening, so a refusal creates nothing. Truncate discards a
// ".parcial" left by an interrupted run.
TArquivoEDI::TArquivoEDI(const QString& caminho, bool maiusculas)
    : m_caminho(caminho), m_arquivo(caminho + SufixoTemporario()), m_maiusculas(maiusculas)
{
    if (QFileInfo::exists(caminho))
        throw EArquivoExistente(caminho);
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(caminho), m_arquivo.errorString())
                                     .toStdString());
}

// Also runs when an exception unwinds the writer, which is how a failed run cleans up. The file is
// closed before removal because Windows does not delete open files.
TArquivoEDI::~TArquivoEDI()
{
    if (!m_concluido) {
        m_arquivo.close();
        m_arquivo.remove();
    }
}

void TArquivoEDI::EscreveLinha(const QString& linha)
{
    m_pendente += korv::office::ParaWindows1252(m_maiusculas ? MaiusculasAscii(linha) : linha);
    m_pendente += "\r\n";
    ++m_linhas;
    if (m_pendente.size() >= kBlocoEscrita)
        Descarrega();
}

void TArquivoEDI::Descarrega()
{
    // A short write, as on a full disk, counts as failure.
    if (m_arquivo.write(m_pendente) != m_pendente.size())
        throw std::runtime_error(QStringLiteral("Falha ao gravar o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(m_caminho), m_arquivo.errorString())
                                     .toStdString());
    m_pendente.clear();
}

// m_concluido is set last, so a throw at any step still makes the destructor remove the temporary
// file.
void TArquivoEDI::Conclui()
{
    Descarrega();
    if (!m_arquivo.flush())
        throw std::runtime_error(m_arquivo.errorString().toStdString());
    m_arquivo.close();
    // Checked again because another process may have created the name since the constructor
    // looked.
    if (QFileInfo::exists(m_caminho))
        throw EArquivoExistente(m_caminho);
    if (!QFile::rename(m_arquivo.fileName(), m_caminho))
        throw std::runtime_error(QStringLiteral("Não foi possível dar ao arquivo o nome %1.")
                                     .arg(QDir::toNativeSeparators(m_caminho))
                                     .toStdString());
    m_concluido = true;
}

QString ParametrosEDIPendentes(korv::db::Connection& conexao, const QStringList& chaves)
{
    // The keys become one PostgreSQL array literal, such as {EDI_RAZAO_SOCIAL,EDI_CNPJ}. They are
    // not quoted, so a key must not contain commas or braces.
    return conexao.queryValue(QStringLiteral("select dbo.edi_parametros_pendentes(cast(:chaves as text[]))"),
                              {QStringLiteral("{") + chaves.join(QLatin1Char(',')) + QStringLiteral("}")})
        .toString();
}

QStringList LinhasDaConsulta(korv::db::Connection& conexao, const QString& sql, const QVariantList& valores)
{
    const korv::db::ResultPtr resultado = conexao.run(sql, valores);
    PGresult* r = resultado.get();
    QStringList linhas;
    linhas.reserve(PQntuples(r));
    // r is borrowed from resultado, which must outlive the loop. libpq gives an empty string for
    // null, so a null becomes an empty line.
    for (int i = 0; i < PQntuples(r); ++i)
        linhas << QString::fromUtf8(PQgetvalue(r, i, 0), PQgetlength(r, i, 0));
    return linhas;
}

void GravaLinhasEDI(const QString& caminho, const QStringList& linhas, bool maiusculas,
                    const std::function<void(int feitas, int total)>& progresso)
{
    TArquivoEDI arquivo(caminho, maiusculas);
    for (const QString& linha : linhas) {
        arquivo.EscreveLinha(linha);
        // An exception from the callback abandons the file like a write error.
        if (progresso)
            progresso(arquivo.LinhasEscritas(), int(linhas.size()));
    }
    arquivo.Conclui();
}
