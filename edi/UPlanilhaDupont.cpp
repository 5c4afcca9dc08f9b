/*
 * Reads a period's occurrences from the database, fills them into a downloaded xlsx template and
 * either mails the result or hands it to the desktop. GeraPlanilhaDupont drives the run: query,
 * template download, filling by preencheDupont, saving, then the question to the user. The query
 * comes first, so an empty period ends before a folder or file is made. Talk with the user goes
 * through the TTelaDupont hooks, each tested before it is called.
 */
#include "edi/UPlanilhaDupont.h"

#include <QDir>
#include <QFile>
#include <libpq-fe.h>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "edi/UOcorenScopus.h"
#include "platform/db/Connection.h"
#include "platform/office/ModeloXlsx.h"

namespace {

const QString kAba = QStringLiteral("Plan1");
// A spreadsheet number format, not a Qt one: mm means the month after dd and the minutes after hh,
// whereas Qt needs MM for the month.
const QString kFormatoDataHora = QStringLiteral("dd/mm/yyyy hh:mm");

QString campoDupont(pg_result* r, int linha, int coluna)
{
    return QString::fromUtf8(PQgetvalue(r, linha, coluna));
}

// A moment as the spreadsheet keeps it: days since 30/12/1899 and the fraction of the day.
QVariant serialPlanilha(const QString& texto)
{
    // The first 19 characters hold the moment to the second; whatever follows is cut off. A null
    // column reaches here as an empty text, fails to parse and yields an empty QVariant.
    const QDateTime momento = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!momento.isValid())
        return {};
    // 2024-03-05 12:00:00 gives 45356 days plus 43200000 / 86400000, so 45356.5.
    const QDate base(1899, 12, 30);
    return double(base.daysTo(momento.date())) + momento.time().msecsSinceStartOfDay() / 86400000.0;
}

// For these codes the row takes the delivery date and the identification with RG; for the others,
// data_hora and the occurrence text.
bool entregaDupont(const QString& codOen)
{
    return codOen == QLatin1String("16") || codOen == QLatin1String("33");
}

void preencheDupont(korv::office::ModeloXlsx& planilha, pg_result* r, const TTelaDupont& tela)
{
    // Column positions in the select of GeraPlanilhaDupont, so the two must change together.
    // Counting starts at 1 because column 0, cod_grupoempresa, is not written to the sheet.
    enum { Nd = 1, RemNome, DestNome, NumeroNf, CodOen, DataHora, Entrega, Identificacao, Rg, Texto };
    const int linhas = PQntuples(r);
    for (int i = 0; i < linhas; ++i) {
        // Result row 0 goes to sheet row 2; row 1 of the template is not written.
        const int linha = i + 2;
        planilha.escreveCelula(kAba, linha, 1, campoDupont(r, i, Nd).toInt());
        planilha.escreveCelula(kAba, linha, 2, campoDupont(r, i, RemNome));
        planilha.escreveCelula(kAba, linha, 3, campoDupont(r, i, DestNome));
        planilha.escreveCelula(kAba, linha, 4, campoDupont(r, i, NumeroNf));
        const bool eEntrega = entregaDupont(campoDupont(r, i, CodOen));
        planilha.escreveCelula(kAba, linha, 5, serialPlanilha(campoDupont(r, i, eEntrega ? Entrega : DataHora)));
        planilha.formataNumero(kAba, linha, 5, kFormatoDataHora);
        planilha.escreveCelula(kAba, linha, 6,
                               eEntrega ? campoDupont(r, i, Identificacao) + QStringLiteral(" RG:") + campoDupont(r, i, Rg)
                                        : campoDupont(r, i, Texto));
        if (tela.progresso)
            tela.progresso(i + 1, linhas);
    }
}

// The list's recipient in its alias form: the name before "|", the address after it.
QString enderecoDupont()
{
    QString lista;
    BuscaListaEmail(QStringLiteral("FTXTOEN"), QStringLiteral("OENDupont"), true, lista);
    // Without a bar the whole text is taken as the address.
    const qsizetype barra = lista.indexOf(QLatin1Char('|'));
    return (barra < 0 ? lista : lista.mid(barra + 1)).trimmed();
}

}  // namespace

QString EnderecoModeloDupont()
{
    return UrlBaseWeb + QStringLiteral("modelo/dupont.xlsx");
}

QString GeraPlanilhaDupont(korv::db::Connection& conexao, const TTelaDupont& tela, const QString& inicio,
                           const QString& fim, const QString& pasta, const QDateTime& agora)
{
    auto status = [&tela](const QString& texto) {
        if (tela.status)
            tela.status(texto);
    };
    auto mensagem = [&tela](const QString& texto, const QString& titulo, int icone) {
        if (tela.mensagem)
            tela.mensagem(texto, titulo, icone);
    };
    const auto linhas = conexao.run(
        QStringLiteral("select cod_grupoempresa, numero_nd, rem_nome, dest_nome, numero_nf, cod_oen, data_hora, "
                       "ext_data_entrega_realizada, identificacao, rg, texto from dbo.view_oen_dupont(:de, :ate)"),
        {inicio, fim});
    if (PQntuples(linhas.get()) == 0) {
        mensagem(QStringLiteral("Não existe ocorrencia dentro desse perído"), QStringLiteral(" ATENÇÃO"),
                 MB_ICONINFORMATION | MB_TOPMOST);
        return {};
    }
    status(QStringLiteral("Preparando dados aguarde..."));
    const QString base = pasta.isEmpty() ? PastaSistema() : pasta;
    const QString destino = QDir(base).filePath(QStringLiteral("dupont"));
    QDir().mkpath(destino);
    // A run at 14:07 on 05/03/2024 gives dupont050320241407.xlsx; the template is fetched beside
    // it under that name plus ".modelo".
    const QString caminho = QDir(destino).filePath(QStringLiteral("dupont") + agora.toString(QStringLiteral("ddMMyyyyhhmm")) +
                                                   QStringLiteral(".xlsx"));
    const QString modelo = caminho + QStringLiteral(".modelo");
    QString erro;
    if (!BaixaArquivo(EnderecoModeloDupont(), modelo, &erro)) {
        // A failed download may leave part of a file, so it is removed before the run ends; the
        // empty status text replaces the waiting message.
        QFile::remove(modelo);
        status(QString());
        mensagem(QStringLiteral("Não foi possível obter o modelo da planilha (%1). Nada foi gerado nem enviado.")
                     .arg(EnderecoModeloDupont()),
                 QStringLiteral(" ATENÇÃO"), MB_ICONWARNING);
        return {};
    }
    status(QStringLiteral("Gerando arquivo aguarde..."));
    {
        // The block ends the workbook object's life before the saved file is mailed or opened.
        korv::office::ModeloXlsx planilha(modelo);
        QFile::remove(modelo);
        preencheDupont(planilha, linhas.get(), tela);
        planilha.grava(caminho);
    }
    const QString nativo = QDir::toNativeSeparators(caminho);
    const bool enviar = tela.pergunta && tela.pergunta(QStringLiteral("Arquivo \"") + nativo +
                                                            QStringLiteral("\" gerado com sucesso.Deseja enviá-lo agora?"),
                                                        QStringLiteral("Korvelta"));
    if (enviar) {
        status(QStringLiteral("Enviando arquivo aguarde..."));
        EnviaEmailTextos(enderecoDupont(), QString(), QString(), caminho, AvisoConfidencialidade(),
                         QStringLiteral("Arquivo de Ocorrência"));
        status(QStringLiteral("Arquivo enviado"));
    } else if (tela.abreArquivo) {
        tela.abreArquivo(caminho);
    }
    return caminho;
}
