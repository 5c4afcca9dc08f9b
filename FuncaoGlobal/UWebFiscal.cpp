/*
 * Checks the tax data of the parties of an ND and brings CT-e and NF-e documents to the printer,
 * the screen or the browser. The checks load a row of parties into PartesND and pass it to
 * primeiraFalha, whose text is shown, handed back or listed depending on the caller. For a DACTE,
 * the database gives the XMLs and keys, the web server gives the PDF, and imprimeOuColeta prints
 * it or adds it to ListaPDFImpressao. That shared list has to be set before the printing calls,
 * and ImprimeListaPDF called after them, for a batch to leave as one document. In the CT-e batch,
 * PassoCTeLoteND chooses the step of an ND and GeraCTeLoteND carries it out.
 */
#include "FuncaoGlobal/UWebFiscal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/JuntaPdf.h"
#include "platform/ui/FormRegistry.h"

// Null means each document is printed as soon as it arrives; when it points to a list, the file
// names are collected there until ImprimeListaPDF. The list belongs to whoever sets the pointer:
// nothing here creates or deletes it.
QStringList* ListaPDFImpressao = nullptr;

namespace {

// A default-constructed value, with every text empty, passes all checks of primeiraFalha, because
// no document in it has 14 characters.
struct PartesND {
    QString remetente, destinatario, ieRemetente, ieDestinatario, ufRemetente, ufDestinatario;
};

// The parties of the dataset's current row (its first six columns, in lePartes' order).
PartesND partesDaLinha(const korv::db::Dataset& q)
{
    PartesND p;
    // The two documents are trimmed because primeiraFalha goes by their length: 14 digits followed
    // by a blank would count as 15 characters and go unchecked.
    p.remetente = q.field(0).asString().trimmed();
    p.destinatario = q.field(1).asString().trimmed();
    p.ieRemetente = q.field(2).asString();
    p.ieDestinatario = q.field(3).asString();
    p.ufRemetente = q.field(4).asString();
    p.ufDestinatario = q.field(5).asString();
    return p;
}

PartesND lePartes(int grupo, int nd)
{
    // The column order is a contract with partesDaLinha, which reads by position; the query in
    // CriticaFiscalLote has to start with the same six columns.
    QueryPtr q = ExecutaSql(QStringLiteral("select rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, rem_insest, dest_insest, "
                                           "rem_estado, dest_estado from dbo.nota_despacho "
                                           "where numero_nd = :nd and cod_grupoempresa = :grp"),
                            {nd, grupo});
    // An ND that is not found gives empty parties, so the callers see no failure for it.
    if (q->eof())
        return {};
    return partesDaLinha(*q);
}

// The first failing check of the parties, or empty. Only CNPJ (14 characters) are checked.
QString primeiraFalha(const PartesND& p, bool checaInscricoes)
{
    // The length decides whether a party is checked at all: an 11-digit CPF skips both the
    // document check and the state registration check. Both documents are tested before either
    // registration, so a wrong CNPJ of the destinatario is told before a wrong registration of the
    // remetente.
    const bool cnpjRemetente = p.remetente.size() == 14;
    const bool cnpjDestinatario = p.destinatario.size() == 14;
    if (cnpjRemetente && !ValidaCNPJCPFColeta(p.remetente))
        return QStringLiteral("CNPJ/CPF do Expedidor é Inválido!");
    if (cnpjDestinatario && !ValidaCNPJCPFColeta(p.destinatario))
        return QStringLiteral("CNPJ/CPF do Destinatário é Inválido!");
    if (!checaInscricoes)
        return {};
    if (cnpjRemetente && !ValidaInscricaoEstadual(p.ieRemetente, p.ufRemetente))
        return QStringLiteral("A Inscrição Estadual do Expedidor é Inválida!");
    if (cnpjDestinatario && !ValidaInscricaoEstadual(p.ieDestinatario, p.ufDestinatario))
        return QStringLiteral("A Inscrição Estadual do Destinatário é Inválida!");
    return {};
}

QString pastaCTe()
{
    const QString pasta = CaminhoPastaSistema(QStringLiteral("CTe"));
    CriaDiretorio(pasta);
    return pasta;
}

QString pastaNFe()
{
    const QString pasta = CaminhoPastaSistema(QStringLiteral("NFe"));
    CriaDiretorio(pasta);
    return pasta;
}

// A key names files of the working folder: letters and digits only.
bool chaveValida(const QString& chave)
{
    // The key becomes part of a path and of a web address, so an empty key or one holding a dot, a
    // slash or an "&" is turned down.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    return forma.match(chave).hasMatch();
}

// A downloaded document printed now, or collected for the batch's merged print.
// False when the print service refused the document.
bool imprimeOuColeta(const QString& arquivo)
{
    // While collecting, true only says that the file was queued; a refusal by the printer can then
    // only show up in ImprimeListaPDF.
    if (ListaPDFImpressao) {
        ListaPDFImpressao->append(arquivo);
        return true;
    }
    return ImprimeDocumento(arquivo, 1);
}

// Creates the form by its registered class name and calls its entry method by name, so this code
// needs no header of the form. The method must be invokable by Qt and take exactly (int, int, int,
// bool, int, bool); names and types are matched at run time, not by the compiler. The form is
// owned here and deleted after the call.
void emiteDocumentoND(int grupo, int nd, int codigo, const char* classe, const char* entrada)
{
    QWidget* tela = korv::ui::FormRegistry::create(QString::fromLatin1(classe));
    if (!tela) {
        MensagemSistema(nullptr, korv::ui::FormRegistry::unavailableMessage(QString::fromLatin1(classe)),
                        MB_ICONINFORMATION);
        return;
    }
    QMetaObject::invokeMethod(tela, entrada, Q_ARG(int, grupo), Q_ARG(int, nd), Q_ARG(int, codigo),
                              Q_ARG(bool, true), Q_ARG(int, 1), Q_ARG(bool, false));
    tela->close();
    delete tela;
}

// Takes group, number and document code from the current row without moving the dataset. A null
// code is passed on as 0.
void emiteDocumentoDaND(korv::db::Dataset& query, const char* campoCodigo, const char* classe, const char* entrada)
{
    const int grupo = query.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
    const int nd = query.fieldByName(QStringLiteral("numero_nd")).asInteger();
    korv::db::Field& campo = query.fieldByName(QString::fromLatin1(campoCodigo));
    emiteDocumentoND(grupo, nd, campo.isNull() ? 0 : campo.asInteger(), classe, entrada);
}

}  // namespace

// Interactive check: the first failure is shown to the user and false returned. The group in
// "FISCAL"/"GRUPO_ISENTO" (88 by default) passes without its parties being read.
bool ValidaFiscalND(int grupo, int nd, bool checaInscricoes)
{
    if (grupo == LeIni(QStringLiteral("FISCAL"), QStringLiteral("GRUPO_ISENTO"), QStringLiteral("88")).toInt())
        return true;
    const QString falha = primeiraFalha(lePartes(grupo, nd), checaInscricoes);
    if (falha.isEmpty())
        return true;
    MensagemSistema(nullptr, falha, MB_ICONINFORMATION);
    return false;
}

// Shows no message: the reason goes to `falha`, which is cleared first so that a text from an
// earlier call cannot survive. Users with the "Ignorar Crítica Fiscal" access pass without a
// query.
bool CriticaFiscalND(int grupo, int nd, QString& falha)
{
    falha.clear();
    if (VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), QStringLiteral("Faturamento"),
                           QStringLiteral("Lançamento Fatura"), QStringLiteral("Ignorar Crítica Fiscal")))
        return true;
    falha = primeiraFalha(lePartes(grupo, nd), true);
    return falha.isEmpty();
}

// Checks many NDs with a single query instead of one per ND, and answers one text per failing ND,
// such as "1 - 10 : " followed by the reason. The list is empty when nothing failed, when no ND
// was given or when the user may ignore the check.
QStringList CriticaFiscalLote(korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds)
{
    if (nds.isEmpty() || VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), QStringLiteral("Faturamento"),
                                            QStringLiteral("Lançamento Fatura"), QStringLiteral("Ignorar Crítica Fiscal")))
        return {};
    // Two parallel lists carry the pairs: (1, 10) and (2, 11) become "1,2" and "10,11", which
    // unnest puts together again by position. Both must therefore stay the same length and order.
    QStringList grupos, numeros;
    for (const auto& [grupo, nd] : nds) {
        grupos << QString::number(grupo);
        numeros << QString::number(nd);
    }
    // The ordinality keeps the failures in the caller's order. Group and number come from k rather
    // than n, since the left join leaves the columns of n null for an ND that does not exist.
    korv::db::Dataset q(&conexao,
                        QStringLiteral("select n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.rem_insest, n.dest_insest, n.rem_estado,"
                                       " n.dest_estado, k.g, k.n from unnest(cast(string_to_array(:g, ',') as integer[]),"
                                       " cast(string_to_array(:n, ',') as integer[])) with ordinality as k (g, n, ordem)"
                                       " left join dbo.nota_despacho n on n.cod_grupoempresa = k.g and n.numero_nd = k.n"
                                       " order by k.ordem"));
    q.setParamValues({grupos.join(QLatin1Char(',')), numeros.join(QLatin1Char(','))});
    q.open();
    QStringList falhas;
    for (q.first(); !q.eof(); q.next()) {
        const QString falha = primeiraFalha(partesDaLinha(q), true);
        if (!falha.isEmpty())
            falhas << QStringLiteral("%1 - %2 : %3").arg(q.field(6).asInteger()).arg(q.field(7).asInteger()).arg(falha);
    }
    return falhas;
}

// Queues the rows from the dataset's current position to its end, so the caller decides where to
// start, and the dataset is left at its end.
void EnfileiraCTe(const QString& modal, korv::db::Dataset& query)
{
    QJsonArray linhas;
    int grupo = 0;
    int nd = 0;
    for (; !query.eof(); query.next()) {
        grupo = query.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        nd = query.fieldByName(QStringLiteral("numero_nd")).asInteger();
        linhas.append(QJsonArray{grupo, nd});
    }
    if (linhas.isEmpty())
        return;
    // All rows go in one insert as a JSON array of pairs: [[1,10],[1,11]] becomes two jobs, with
    // element 0 as the group and 1 as the number.
    ExecutaSql(QStringLiteral("insert into dbo.cte_job (cod_grupoempresa, numero_nd, id_usuario, tp_modal) "
                              "select (l->>0)::integer, (l->>1)::integer, :id_usuario, :tp_modal "
                              "from json_array_elements(cast(:linhas as json)) l"),
               {IdUsuarioLogado, modal, QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact))},
               EXECUTA_COMANDO);
    // The loop leaves grupo and nd at the last row queued, and that ND is the one the history page
    // is opened for.
    AbrePaginaWebJanela(QString(), QString(),
                        UrlBaseWeb + QStringLiteral("korvctrl/cte/ctehist.aspx?session=") + SessaoWebUsuario() +
                            QStringLiteral("&nd=%1&grp=%2").arg(nd).arg(grupo));
}

QString EnderecoDACTE(const QString& chave)
{
    // The A5 parameter is left out only when EhFaturista(true) holds and "DACTE"/"TAMANHO" is not
    // "A5"; in all other cases the address asks for A5.
    const bool semTamanho = EhFaturista(true) &&
                            LeIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO")) != QLatin1String("A5");
    return ServidorWebFabricante() + QStringLiteral("korvctrl/cte/dacte.aspx?usua=") +
           CodificaUrl(UsuarioLogadoCurto.left(10)) + QStringLiteral("&chext=") + chave +
           (semTamanho ? QString() : QStringLiteral("&tam=A5")) + QStringLiteral("&session=") + SessaoWebUsuario();
}

namespace {

// The ND's CT-e rows: each XML saved in the CT-e folder; the pairs (CT-e key, key for the web
// application) in row order. False when the ND has no CT-e to print.
bool salvaXMLsCTe(int grupo, int nd, QList<std::pair<QString, QString>>& chaves)
{
    QueryPtr QryCTe = ExecutaSql(QStringLiteral("select cd_cte, xml_cte, cd_chext from dbo.getcteimprimir(:grp, :nd)"),
                                 {grupo, nd});
    korv::db::Dataset* ctes = QryCTe.get();
    if (ctes->eof())
        return false;
    const QString pasta = pastaCTe();
    for (; !ctes->eof(); ctes->next()) {
        const QString cte = ctes->field(0).asString().trimmed();
        // A row whose key cannot serve as a file name is skipped whole: no XML is written and no
        // DACTE is fetched for it.
        if (!chaveValida(cte))
            continue;
        QFile xml(QDir(pasta).filePath(cte + QStringLiteral("_cte.xml")));
        if (xml.open(QIODevice::WriteOnly))
            xml.write(ctes->field(1).asString().toUtf8());
        // The web application is asked with the third column when it is filled, otherwise with the
        // CT-e key itself. Local files are named by the CT-e key in both cases.
        const QString externa = ctes->field(2).asString().trimmed();
        chaves.append({cte, externa.isEmpty() ? cte : externa});
    }
    return true;
}

// Fetches and prints one DACTE; the reason it failed, empty when it printed.
QString imprimeUmDACTE(const QString& cte, const QString& chave)
{
    // The PDF stays in the CT-e folder after printing, which is why the refusal message can tell
    // the user where to find it.
    const QString arquivo = QDir(pastaCTe()).filePath(cte + QStringLiteral(".pdf"));
    QString erro;
    if (!BaixaArquivo(EnderecoDACTE(chave), arquivo, &erro))
        return erro.isEmpty() ? QStringLiteral("sem resposta") : erro;
    if (!imprimeOuColeta(arquivo))
        return QStringLiteral("O serviço de impressão (lp) recusou o documento, guardado em %1.")
            .arg(QDir::toNativeSeparators(arquivo));
    return {};
}

}  // namespace

void ImprimeDACTE(int grupo, int nd)
{
    QList<std::pair<QString, QString>> chaves;  // CT-e key, key for the web application
    if (!salvaXMLsCTe(grupo, nd, chaves)) {
        MensagemSistema(nullptr,
                        QStringLiteral("Não foi possível gerar o CT-e. Por favor tente novamente em alguns segundos."),
                        MB_ICONWARNING);
        return;
    }
    // Each failure is told and the loop goes on, so one DACTE that cannot be had does not hold
    // back the others of the ND.
    for (const auto& [cte, chave] : chaves)
        if (const QString erro = imprimeUmDACTE(cte, chave); !erro.isEmpty())
            MensagemSistema(nullptr, QStringLiteral("Não foi possível imprimir o DACTE!\r") + erro, MB_ICONERROR);
}

// Counterpart of ImprimeDACTE for callers that gather the failures themselves: no message is shown
// here. An ND without CT-e rows also gives an empty list.
QStringList ImprimeDACTEsND(int grupo, int nd)
{
    QList<std::pair<QString, QString>> chaves;
    QStringList falhas;
    salvaXMLsCTe(grupo, nd, chaves);
    for (const auto& [cte, chave] : chaves)
        if (const QString erro = imprimeUmDACTE(cte, chave); !erro.isEmpty())
            falhas << cte + QStringLiteral(": ") + erro;
    return falhas;
}

void VisualizaDACTE(const QString& chave)
{
    if (!chaveValida(chave)) {
        MensagemSistema(nullptr, QStringLiteral("Chave do CT-e inválida: %1").arg(chave), MB_ICONERROR);
        return;
    }
    const QString arquivo = QDir(pastaCTe()).filePath(chave + QStringLiteral(".pdf"));
    QString erro;
    if (BaixaArquivo(EnderecoDACTE(chave), arquivo, &erro))
        VisualizaDocumento(arquivo);
    else
        MensagemSistema(nullptr, erro, MB_ICONERROR);
}

void ImprimeDANFE(const QString& chave, bool baixa)
{
    if (!chaveValida(chave)) {
        MensagemSistema(nullptr, QStringLiteral("Chave da NF-e inválida: %1").arg(chave), MB_ICONERROR);
        return;
    }
    const QString endereco = ServidorWebNFe() + QStringLiteral("vxdctrl/nfe/danfe.aspx?session=") + SessaoWebUsuario() +
                             QStringLiteral("&chext=") + chave;
    // Without `baixa` the browser opens the page and nothing is saved or printed here. With it,
    // the PDF is fetched in one attempt, with no second try on another server, and printed or
    // collected.
    if (!baixa) {
        AbrePaginaWeb(QString(), endereco);
        return;
    }
    const QString arquivo = QDir(pastaNFe()).filePath(chave + QStringLiteral(".pdf"));
    QString erro;
    if (BaixaArquivoHttp(endereco, arquivo, &erro))
        imprimeOuColeta(arquivo);
    else
        MensagemSistema(nullptr, erro, MB_ICONERROR);
}

bool ImprimeListaPDF()
{
    if (!ListaPDFImpressao || ListaPDFImpressao->isEmpty())
        return true;
    // The list is emptied before printing, so the same documents are not printed again by a later
    // call, even when the merge or the print fails. The list object itself remains and goes on
    // collecting.
    const QStringList arquivos = std::exchange(*ListaPDFImpressao, {});
    if (arquivos.size() == 1)
        return ImprimeDocumento(arquivos.first(), 1);
    const QString juntado = QDir(pastaCTe()).filePath(
        QStringLiteral("ALL") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
        QStringLiteral(".pdf"));
    const QString erro = korv::files::JuntaPdfs(arquivos, juntado);
    if (!erro.isEmpty()) {
        MensagemSistema(nullptr, QStringLiteral("Não foi possível juntar os documentos para impressão:\r") + erro,
                        MB_ICONERROR);
        return false;
    }
    return ImprimeDocumento(juntado, 1);
}

void EmiteCTRCDaND(korv::db::Dataset& query)
{
    emiteDocumentoDaND(query, "ext_cod_ctrc", "TFRelCtrc", "ImprimeCtrcND");
}

void EmiteCTADaND(korv::db::Dataset& query)
{
    emiteDocumentoDaND(query, "ext_cod_house", "TFRelHouse", "ImprimeHouseND");
}

void EmiteCTRCND(int grupo, int nd, int codigo)
{
    emiteDocumentoND(grupo, nd, codigo, "TFRelCtrc", "ImprimeCtrcND");
}

void EmiteCTAND(int grupo, int nd, int codigo)
{
    emiteDocumentoND(grupo, nd, codigo, "TFRelHouse", "ImprimeHouseND");
}

// Order of choice: a valid CT-e gives DACTE; then an existing CTRC code, then a house code, and
// the modal decides only when both codes are missing. With no codes, "R" gives CTRC and "A" gives
// CTA; with a house code and modal "R" the answer is still CTA. When the query returns no row, the
// codes alone decide.
PassoCTeLote PassoCTeLoteND(int grupo, int nd, const QVariant& ctrc, const QVariant& house)
{
    QueryPtr inf = ExecutaSql(QStringLiteral("select isvalid, tp_modal from dbo.getcteinfbynd(:grp, :nd)"), {grupo, nd});
    if (!inf->isEmpty() && inf->field(0).asBoolean())
        return PassoCTeLote::DACTE;
    const QString modal = inf->isEmpty() ? QString() : inf->field(1).asString().trimmed();
    const bool temCtrc = ctrc.isValid() && !ctrc.isNull();
    const bool temHouse = house.isValid() && !house.isNull();
    if (temCtrc || (!temHouse && modal == QStringLiteral("R")))
        return PassoCTeLote::CTRC;
    if (temHouse || modal == QStringLiteral("A"))
        return PassoCTeLote::CTA;
    return PassoCTeLote::SemModal;
}

void GeraCTeLoteND(PassoCTeLote passo, int grupo, int nd, const QVariant& ctrc, const QVariant& house)
{
    switch (passo) {
    case PassoCTeLote::DACTE: {
        // The request to the web application comes before the printing, and its answer is of no
        // use here: the file is removed and ImprimeDACTE runs whatever the outcome.
        const QString pedido = PastaTemporaria() + QStringLiteral("/getdacte.txt");
        BaixaArquivo(UrlBaseWeb + QStringLiteral("cgiisapi/zoveveva.cgi/getdacte?session=") + SessaoWebUsuario() +
                         QStringLiteral("&nd=%1&grp=%2").arg(nd).arg(grupo),
                     pedido);
        QFile::remove(pedido);
        ImprimeDACTE(grupo, nd);
        break;
    }
    case PassoCTeLote::CTRC:
        EmiteCTRCND(grupo, nd, ctrc.isNull() ? 0 : ctrc.toInt());
        break;
    case PassoCTeLote::CTA:
        EmiteCTAND(grupo, nd, house.isNull() ? 0 : house.toString().toInt());
        break;
    case PassoCTeLote::SemModal:
        break;
    }
}

// Reads the groups from "CTE"/"GRUPOS_SEM_LOTE"; blanks around a number and empty entries are
// tolerated, so "16, 17,,88" gives 16, 17 and 88. An entry that is not a number becomes 0.
QList<int> GruposSemCTeLote()
{
    QList<int> grupos;
    for (const QString& g : LeIni(QStringLiteral("CTE"), QStringLiteral("GRUPOS_SEM_LOTE"), QStringLiteral("16,17,88"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        grupos << g.trimmed().toInt();
    return grupos;
}
