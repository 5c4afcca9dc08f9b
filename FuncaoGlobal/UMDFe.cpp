/*
 * Asks the web application for MDF-e documents over HTTP, decides from marker texts in the answer
 * whether one was authorised, and turns the answer into a PDF in the MDF-e folder. Requests for
 * the XML go through two replaceable functions, one that fetches and one that waits, held as
 * static objects and shared by the whole process. Answers are searched as plain text, with no XML
 * parsing. Printing takes another path: it downloads a ready PDF, stores it under the key's name
 * and hands the stored copy to the print service.
 */
#include "FuncaoGlobal/UMDFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDamdfe.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"

namespace {

QString buscaHttp(const QString& url)
{
    // The temporary folder goes away with its object, so the text is read out before returning.
    // Failures come back as an empty text, which the callers see as not authorised.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("mdfe.xml"));
    if (!pasta.isValid() || !BaixaArquivoHttp(url, arquivo))
        return {};
    QFile lido(arquivo);
    if (!lido.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(lido.readAll());
}

void esperaPintando(int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < milissegundos) {
        // Pending events run inside the wait, user input included, so a slot can be entered again
        // before the caller's request is finished.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

QString depoisDe(const QString& resposta, const QString& marca)
{
    const int inicio = resposta.indexOf(marca);
    if (inicio < 0)
        return {};
    // mid gives fewer than 44 characters when the text ends sooner, so a caller that needs a whole
    // key checks the length.
    return resposta.mid(inicio + marca.size(), 44);
}

}  // namespace

QString EnderecoMdfe(const QString& consulta)
{
    return ServidorWebFabricante() + QStringLiteral("korvctrl/mdfe/mdfe.aspx?session=") + SessaoWebUsuario() + consulta;
}

std::function<QString(const QString& url)>& BuscaMdfe()
{
    static std::function<QString(const QString&)> busca = buscaHttp;
    return busca;
}

std::function<void(int milissegundos)>& EsperaMdfe()
{
    static std::function<void(int)> espera = esperaPintando;
    return espera;
}

// Each request carries a web session of its own: the web application takes a session id once.
QString PedidoEmissaoMdfe(const QString& consulta)
{
    QString resposta = BuscaMdfe()(EnderecoMdfe(consulta));
    if (MdfeAutorizado(resposta))
        return resposta;
    EsperaMdfe()(3000);
    BuscaMdfe()(EnderecoMdfe(consulta));
    EsperaMdfe()(1000);
    return BuscaMdfe()(EnderecoMdfe(consulta));
}

bool MdfeAutorizado(const QString& resposta)
{
    return resposta.contains(QStringLiteral("<cStat>100</cStat>"));
}

QString ChaveMdfeResposta(const QString& resposta)
{
    return depoisDe(resposta, QStringLiteral("<chMDFe>"));
}

QString ChaveMdfeId(const QString& resposta)
{
    return depoisDe(resposta, QStringLiteral("Id=\"MDFe"));
}

QString PastaMDFe()
{
    const QString pasta = CaminhoPastaSistema(QStringLiteral("MDFe"));
    QDir().mkpath(pasta);
    return pasta;
}

void BaixaLogoMdfe()
{
    const QString logo = PastaMDFe() + QStringLiteral("/logoKorvMDFe.jpg");
    if (!QFile::exists(logo))
        BaixaArquivo(ServidorWebFabricante() + QStringLiteral("imagens/logoKorvMDFe.jpg"), logo);
}

QString GravaDamdfeMdfe(const QString& xml)
{
    const QString chave = ChaveMdfeResposta(xml).isEmpty() ? ChaveMdfeId(xml) : ChaveMdfeResposta(xml);
    // The key becomes the file name, so a missing or cut one, say of 30 characters, ends here
    // before a PDF is written.
    if (chave.size() != 44)
        return {};
    const QString arquivo = PastaMDFe() + QLatin1Char('/') + chave + QStringLiteral(".pdf");
    return GeraDamdfe(xml, arquivo) && QFile::exists(arquivo) ? arquivo : QString();
}

std::optional<QString> DamdfeDaChave(const QString& chave)
{
    BaixaLogoMdfe();
    const QString resposta = BuscaMdfe()(EnderecoMdfe(QStringLiteral("&ca=") + chave));
    if (!MdfeAutorizado(resposta))
        return std::nullopt;
    return GravaDamdfeMdfe(resposta);
}

QString EnderecoDamdfe(const QString& chave)
{
    return ServidorWebFabricante() + QStringLiteral("cgiisapi/printMDFe.dll/getDAMDFE?session=") + SessaoWebUsuario() +
           QStringLiteral("&ca=") + chave;
}

bool ImprimeDamdfeWeb(const QString& chave, const std::function<void(const QString& erro)>& avisa)
{
    // Returns false so that each failing step can report and leave in one statement.
    auto falha = [&avisa](const QString& motivo) {
        const QString texto = QStringLiteral("Não foi possível imprimir o DAMDFe!\r") + motivo;
        if (avisa)
            avisa(texto);
        else
            MensagemSistema(nullptr, texto, MB_ICONERROR);
        return false;
    };
    QTemporaryDir baixado;
    const QString recebido = baixado.filePath(QStringLiteral("damdfe.pdf"));
    QString erro;
    if (!baixado.isValid() || !BaixaArquivoHttp(EnderecoDamdfe(chave), recebido, &erro))
        return falha(erro);
    QFile pdf(recebido);
    if (!pdf.open(QIODevice::ReadOnly))
        return falha(pdf.errorString());
    const QByteArray conteudo = pdf.readAll();
    const QString arquivo = PastaMDFe() + QLatin1Char('/') + chave + QStringLiteral(".pdf");
    // Checked before the stored file is opened, because Truncate would wipe an earlier copy of the
    // same key.
    if (conteudo.isEmpty())
        return falha(QStringLiteral("O serviço não devolveu o documento de %1.").arg(chave));
    QFile guardado(arquivo);
    if (!guardado.open(QIODevice::WriteOnly | QIODevice::Truncate) || guardado.write(conteudo) != conteudo.size())
        return falha(guardado.errorString());
    // QFile buffers its writes; closing hands them over before the print service opens the file by
    // its path.
    guardado.close();
    if (!ImprimeDocumento(arquivo, 1))
        return falha(QStringLiteral("O serviço de impressão (lp) recusou o documento, guardado em %1.")
                         .arg(QDir::toNativeSeparators(arquivo)));
    return true;
}
