/*
 * Issues, shows and prints the CT-e of a dispatch note, and opens the web page that cancels one.
 * ImprimeCTeND asks the database whether the ND may go on and whether its CT-e is valid, then
 * queues an issue, opens the viewer or downloads and prints each DACTE. PDFs go to the shared
 * ListaPDFImpressao while someone collects there, and straight to the printer otherwise.
 */
#include "documents/telas/URetiradaCTe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "platform/db/Field.h"

namespace {

bool chaveDeArquivo(const QString& chave)
{
    // The key becomes a file name, so only 1 to 64 letters or digits pass; an empty key, a dot or
    // a path separator is refused.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    return forma.match(chave).hasMatch();
}

// chave names the files on disk; externa, when present, identifies the CT-e in the DACTE request.
struct CTeImpresso {
    QString chave, externa;
};

}  // namespace

// Only the exact value A5, after trimming, adds the parameter; a missing entry or a lower-case a5
// leaves it out of the address.
QString SufixoTamanhoDACTE()
{
    return LeIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO")).trimmed() == QLatin1String("A5") ? QStringLiteral("&tam=A5")
                                                                                                      : QString();
}

void ImprimeCTeND(QWidget* dono, const PedidoCTe& p)
{
    const QString recusa =
        ConsultaValor(QStringLiteral("select ret_msg from dbo.verificandcte(:s, :g, :n)"), {SessaoWebUsuario(), p.grupo, p.nd})
            .toString()
            .trimmed();
    // An empty answer means no objection. The unauthorised case ends silently even for a call that
    // is not quiet, while other refusals stop only a call that may show messages.
    if (!recusa.isEmpty()) {
        if (recusa == QStringLiteral("CT-e não autorizado!"))
            return;
        if (!p.quieto) {
            MensagemSistema(dono, recusa, MB_ICONWARNING);
            return;
        }
    }
    QueryPtr inf = ExecutaSql(QStringLiteral("select isvalid, cd_cte from dbo.getcteinfbynd(:g, :n)"), {p.grupo, p.nd});
    // No row counts as not valid, the same as a false flag.
    const bool valido = !inf->eof() && inf->field(0).asBoolean();
    if (!valido) {
        if (p.eletronico) {
            // EnfileiraCTe takes the ND as a dataset, hence this query for its two key columns.
            QueryPtr nota = ExecutaSql(QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho "
                                                      "where cod_grupoempresa = :g and numero_nd = :n"),
                                       {p.grupo, p.nd});
            EnfileiraCTe(p.aereo ? QStringLiteral("02") : QStringLiteral("01"), *nota);
            // The CT-e is issued by the web application: nothing is printed yet, and the clerk is
            // told so and where to follow it.
            if (!p.quieto)
                MensagemSistema(dono, QStringLiteral("A emissão do CT-e da ND %1-%2 foi solicitada. O DACTE poderá ser "
                                                     "impresso quando o CT-e for autorizado (acompanhe no \"Log de CT-e\" "
                                                     "da ND).")
                                          .arg(p.grupo)
                                          .arg(p.nd),
                                MB_ICONINFORMATION);
        }
        return;
    }
    if (p.visualiza) {
        VisualizaDACTE(inf->field(1).asString().trimmed());
        return;
    }
    QueryPtr ctes = ExecutaSql(QStringLiteral("select cd_cte, xml_cte, cd_chext from dbo.getcteimprimir(:g, :n)"), {p.grupo, p.nd});
    if (ctes->eof()) {
        MensagemSistema(dono, QStringLiteral("Não foi possível gerar o CT-e. Por favor tente novamente em alguns segundos."),
                        MB_ICONWARNING);
        return;
    }
    const QString pasta = CaminhoPastaSistema(QStringLiteral("CTe"));
    CriaDiretorio(pasta);
    // All XML files are written and the keys gathered before the first download starts.
    QList<CTeImpresso> impressos;
    for (; !ctes->eof(); ctes->next()) {
        const QString chave = ctes->field(0).asString().trimmed();
        if (!chaveDeArquivo(chave))
            continue;
        QFile xml(QDir(pasta).filePath(chave + QStringLiteral("_cte.xml")));
        if (xml.open(QIODevice::WriteOnly))
            xml.write(ctes->field(1).asString().toUtf8());
        impressos.append({chave, ctes->field(2).asString().trimmed()});
    }
    const QString tamanho = SufixoTamanhoDACTE();
    for (const CTeImpresso& cte : impressos) {
        // Only chave passed the file name check, so it names the PDF even when externa goes into
        // the address.
        const QString chave = cte.externa.isEmpty() ? cte.chave : cte.externa;
        const QString arquivo = QDir(pasta).filePath(cte.chave + QStringLiteral(".pdf"));
        QString erro;
        const QString endereco = ServidorWebFabricante() + QStringLiteral("korvctrl/cte/dacte.aspx?chext=") +
                                 CodificaUrl(chave) + tamanho + QStringLiteral("&session=") + SessaoWebUsuario();
        if (!BaixaArquivo(endereco, arquivo, &erro)) {
            // A failed download skips the copies of this CT-e, and the loop goes on with the next.
            MensagemSistema(dono, QStringLiteral("Não foi possível imprimir o DACTE!"), MB_ICONERROR);
            continue;
        }
        // Air documents print as downloaded; road ones print from the path CarimbaPDF returns.
        const QString impresso = p.aereo ? arquivo : CarimbaPDF(arquivo);
        for (int copia = 0; copia < p.copias; ++copia) {
            // Each copy is its own entry or print job: two CT-es with copias 3 give six.
            if (ListaPDFImpressao)
                ListaPDFImpressao->append(impresso);
            else if (!ImprimeDocumento(impresso, 1))
                MensagemSistema(dono, QStringLiteral("Não foi possível imprimir o DACTE!"), MB_ICONERROR);
        }
        if (!p.aereo && p.danfes)
            ImprimeDANFEsND(p.grupo, p.nd);
    }
}

void ImprimeDANFEsND(int grupo, int nd)
{
    // Pending events run before the query and after each DANFE, so the window keeps responding
    // through a long series.
    QApplication::processEvents();
    QueryPtr chaves = ExecutaSql(QStringLiteral("select cd_danfe from dbo.getchaveacessonfsbynd(:g, :n)"), {grupo, nd});
    for (; !chaves->eof(); chaves->next()) {
        const QString chave = chaves->field(0).asString().trimmed();
        if (chave.isEmpty())
            continue;
        ImprimeDANFE(chave, true);
        QApplication::processEvents();
    }
}

// The number fills %1 and the group %2: group 3, ND 120 gives nd=120&grp=3. The encoded key is
// joined after arg, because an escape such as %2F in it could be taken for a placeholder.
void AbreCancelamentoCTe(int grupo, int nd, const QString& chave)
{
    AbrePaginaWebJanela(QStringLiteral("Cancelar CT-e"), QStringLiteral("Cancelar CT-e"),
                        UrlBaseWeb + QStringLiteral("cancelCTe.asp?session=") + SessaoWebUsuario() +
                            QStringLiteral("&nd=%1&grp=%2&ca=").arg(nd).arg(grupo) + CodificaUrl(chave));
}
