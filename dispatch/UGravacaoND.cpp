/*
 * Saves the note on the screen. GravaND runs the checks, and the first refusal shows its message
 * and throws Abort through recusaGravacao, before the transaction opens. gravaTudo then writes the
 * header, the detail rows and the linked pick-up in one transaction, under the key that the
 * header's procedure returns. The note is loaded again from the database, and only then do the
 * mails, the notices and the link to a complemented note follow. Questions to the clerk go through
 * the optional callbacks of nota.Gravacao, so the same path also serves a host that leaves them
 * empty.
 */
#include "dispatch/UGravacaoND.h"

#include <QDateTime>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UNotasFiscaisND.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::DbError;
using korv::db::StoredProc;
using korv::db::Variant;

// Sends the cubage rows as one JSON text in a single call, so the number of rows does not change
// the number of requests. It opens no transaction of its own and relies on the caller's.
void GravaCubagensND(Connection& conexao, Dataset& cubagens, int grupo, int numero)
{
    // A closed dataset means the rows were not loaded, and nothing is sent. An open one without
    // rows still makes the call.
    if (!cubagens.isActive())
        return;
    conexao.execute(QStringLiteral("select dbo.grava_cubagens_nd(:g, :n, cast(:linhas as jsonb))"),
                    {grupo, numero, LinhasJsonND(cubagens)});
}

// Works like GravaCubagensND, but the database function answers with a text. An empty answer means
// the rows were accepted; gravaNotasFiscais turns any other into a refusal that undoes the save.
QString GravaNotasFiscaisND(Connection& conexao, Dataset& notas, int grupo, int numero)
{
    if (!notas.isActive())
        return {};
    return conexao
        .queryValue(QStringLiteral("select dbo.grava_notas_fiscais_nd(:g, :n, cast(:linhas as jsonb))"),
                    {grupo, numero, LinhasJsonND(notas)})
        .toString()
        .trimmed();
}

// Sets the transaction status of a note by its group and number. Within the save it runs last
// before the commit, so the status "OK" becomes visible together with the complete set of rows or
// not at all.
void DefineStatusTransacaoND(Connection& conexao, int grupo, int numero, const QString& status)
{
    StoredProc marca(&conexao, QStringLiteral("STORED_IAE_NOTA_DESPACHO_TRANSACAO"));
    marca.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
    marca.parameters().byName(QStringLiteral("@NUMERO_ND")).value = numero;
    marca.parameters().byName(QStringLiteral("@STATUS_TRANSACAO")).value = status;
    marca.execute();
}

namespace {

// Tab indexes handed to selecionaAba. recusaGravacao takes -1 for a refusal that belongs to no
// tab, so 0 is a real tab and not "none".
constexpr int kAbaLancamento = 0;
constexpr int kAbaValores = 1;
// Kept as UTF-8 bytes, so it must go through QString::fromUtf8 before use. The checks append the
// name of the section at fault, which gives for instance "... em Vermelho.[Remetente]".
const char* const kMensagemCampos = "Preenchimento obrigatório dos campos em Vermelho.";

// A refusal of the save: its message, the tab that shows the offending field, and the end of
// the action (the note stays as typed).
[[noreturn]] void recusaGravacao(TNotaDespacho& nota, const QString& mensagem, int icone, int aba = -1)
{
    // An empty message refuses without a box: the clerk is only taken to the tab. GravaND uses
    // this while the project panel is showing.
    if (!mensagem.isEmpty())
        MensagemSistema(nullptr, mensagem, icone);
    if (aba >= 0 && nota.Gravacao.selecionaAba)
        nota.Gravacao.selecionaAba(aba);
    // Callers count on this throw and have no return after a refusal. Code placed after a call to
    // recusaGravacao does not run.
    throw korv::db::Abort();
}

// Trimming makes a field filled with blanks count as empty in the checks, and lets one-letter
// codes be compared whatever padding the column carries.
QString textoGravacao(const Dataset& nd, const char* campo)
{
    return TextoCampoND(nd, campo).trimmed();
}

// True as soon as one of the named fields is null-like or blank. The fields are given by name, so
// a misspelt one is found only when the check runs.
bool algumVazio(const Dataset& nd, std::initializer_list<const char*> campos)
{
    for (const char* campo : campos) {
        if (textoGravacao(nd, campo).isEmpty())
            return true;
    }
    return false;
}

// Without a question callback the answer is no. Each caller must therefore be written so that "no"
// is an acceptable outcome when there is nobody to ask.
bool perguntaND(TNotaDespacho& nota, const QString& texto)
{
    return nota.Gravacao.pergunta && nota.Gravacao.pergunta(texto);
}

// --- Checks ----------------------------------------------------------------------------------------

void confereCabecalho(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (nd.fieldByName(QStringLiteral("DATA_EMISSAO")).isNull() || algumVazio(nd, {"EMBALAGEM", "CONTEUDO"})) {
        recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QStringLiteral("[Cabecalho]"), MB_ICONWARNING,
                       kAbaLancamento);
    }
    // The validity of contents and packing is the host's to decide. When it sets no callback, only
    // the presence of the two fields is checked.
    if (nota.Gravacao.conteudoEmbalagemValidos && !nota.Gravacao.conteudoEmbalagemValidos(nota))
        recusaGravacao(nota, QStringLiteral("Conteúdo/Tipo de Embalagem   inválido !"), MB_ICONWARNING, kAbaLancamento);
}

// The party that pays must be identified more fully than the others. With CIF_FOB "C" the sender
// also needs its document and air code, with "F" the recipient does, and with "T" the third party
// needs document and name. So for "F" a sender without a document passes as long as its name,
// address, state and city are filled.
void conferePartes(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString pagador = textoGravacao(nd, "CIF_FOB");
    const bool remetenteIncompleto =
        pagador == QLatin1String("C")
            ? algumVazio(nd, {"REM_COD_CNPJ_CPF", "REM_NOME", "REM_ENDERECO", "REM_ESTADO", "REM_SIGLAAEREA", "REM_CIDADE"})
            : algumVazio(nd, {"REM_NOME", "REM_ENDERECO", "REM_ESTADO", "REM_CIDADE"});
    if (remetenteIncompleto)
        recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QStringLiteral("[Remetente]"), MB_ICONWARNING, kAbaLancamento);
    const bool destinatarioIncompleto =
        pagador == QLatin1String("F")
            ? algumVazio(nd, {"DEST_COD_CNPJ_CPF", "DEST_NOME", "DEST_ENDERECO", "DEST_ESTADO", "DEST_SIGLAAEREA", "DEST_CIDADE"})
            : algumVazio(nd, {"DEST_NOME", "DEST_ENDERECO", "DEST_ESTADO", "DEST_CIDADE"});
    if (destinatarioIncompleto)
        recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QStringLiteral("[Destinatário]"), MB_ICONWARNING, kAbaLancamento);
    if (pagador == QLatin1String("T") && algumVazio(nd, {"TER_COD_CNPJ_CPF", "TER_NOME"}))
        recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QStringLiteral("[Terceiro]"), MB_ICONWARNING, kAbaLancamento);
}

// Requires the tariff group and model that match the note's tariff kind, and the surcharge set
// beside them. It applies only while PREEMISSAO is "N"; with any other value the note may be saved
// without a tariff.
void confereTarifas(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (textoGravacao(nd, "PREEMISSAO") != QLatin1String("N"))
        return;
    struct Exigencia {
        const char* tipo;
        const char* grupo;
        const char* modelo;
        const char* nome;
    };
    // One row per tariff kind: the code in TIPO_TABELA, the two fields that kind needs, and the
    // section named in the message. A new kind needs a row here, since a code not in the table
    // passes this part unchecked.
    static const Exigencia exigencias[] = {{"A", "SIG_GRUPOAEREA", "MOD_AEREA", "[Tarifa Aéra]"},
                                           {"R", "SIG_GRUPORODOVIARIO", "MOD_RODOVIARIO", "[Tarifa Rodoviária]"},
                                           {"E", "SIG_GRUPOEXPRESSA", "MOD_EXPRESSA", "[Carga Expressa]"},
                                           {"C", "SIG_GRUPOCORREIO", "MOD_CORREIO", "[Fracionada]"}};
    const QString tipo = textoGravacao(nd, "TIPO_TABELA");
    for (const Exigencia& exigencia : exigencias) {
        // Only the row of the note's own kind counts. With TIPO_TABELA "R" an empty SIG_GRUPOAEREA
        // is ignored, while an empty MOD_RODOVIARIO refuses the save with "[Tarifa Rodoviária]".
        if (tipo == QLatin1String(exigencia.tipo) && algumVazio(nd, {exigencia.grupo, exigencia.modelo})) {
            recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QString::fromUtf8(exigencia.nome),
                           MB_ICONWARNING, kAbaValores);
        }
    }
    // Kind "C" is the one that takes no surcharge set, in line with the pricing step, which has
    // none for parcels.
    if (tipo != QLatin1String("C") && algumVazio(nd, {"SIG_GRUPOGENERALIDADE", "MOD_GENERALIDADE"}))
        recusaGravacao(nota, QString::fromUtf8(kMensagemCampos) + QStringLiteral("[Generalidade]"), MB_ICONWARNING, kAbaValores);
}

// Asks the database whether the note may still be edited given its fiscal document. The total
// freight now on the screen is sent along, so the answer can depend on the new value and not just
// on the stored one.
void confereDocumentoFiscal(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    korv::db::Dataset consulta(&nota.Conexao(),
                               QStringLiteral("select ret_permite_editar_nd as permite_editar_nd, ret_msg as msg "
                                              "from dbo.permiteeditarnddoctofiscal("
                                              ":grp, :nd, :valor, 0)"));
    consulta.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             nd.fieldByName(QStringLiteral("NUMERO_ND")).value(),
                             nd.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).value()});
    consulta.open();
    // Only an explicit false refuses. No row or a null answer lets the save continue, and the text
    // shown is the one the database returned in the second column.
    if (!consulta.isEmpty() && !consulta.field(0).isNull() && !consulta.field(0).asBoolean())
        recusaGravacao(nota, consulta.field(1).asString(), MB_ICONINFORMATION);
}

// A delivery or pick-up place and its city go together, and either one without the other is
// refused. City code 0 stands for no city: place "Galpao 2" with code 0 asks for the city, and
// code 35 with an empty address asks for place and address. With both place and city left out the
// check passes.
void confereLocais(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const bool cidadeEntrega = InteiroCampoND(nd, "LOCAL_ENTREGA_COD_CIDADE") != 0;
    if (!textoGravacao(nd, "LOCAL_ENTREGA").isEmpty() && !cidadeEntrega)
        recusaGravacao(nota, QStringLiteral("Informe a Cidade de Entrega!"), MB_ICONINFORMATION);
    if (cidadeEntrega && algumVazio(nd, {"LOCAL_ENTREGA", "LOCAL_ENTREGA_ENDERECO"}))
        recusaGravacao(nota, QStringLiteral("Informe o Local e Endereço de Entrega!"), MB_ICONINFORMATION);
    const bool cidadeColeta = InteiroCampoND(nd, "LOCAL_COLETA_COD_CIDADE") != 0;
    if (!textoGravacao(nd, "LOCAL_COLETA").isEmpty() && !cidadeColeta)
        recusaGravacao(nota, QStringLiteral("Informe a Cidade de Coleta!"), MB_ICONINFORMATION);
    if (cidadeColeta && algumVazio(nd, {"LOCAL_COLETA", "LOCAL_COLETA_ENDERECO"}))
        recusaGravacao(nota, QStringLiteral("Informe o Local e Endereço de Coleta!"), MB_ICONINFORMATION);
}

// Some surcharge sets require the vehicle classes used. Whether this one does is asked for the
// set's validity on the issue date, so the same set can give another answer for a note of another
// day.
void confereClassesVeiculo(TNotaDespacho& nota, bool nova)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Without a complete surcharge set there is nothing to ask the database about.
    if (algumVazio(nd, {"SIG_GRUPOGENERALIDADE", "MOD_GENERALIDADE"}))
        return;
    const Variant exige = nota.Conexao().queryValue(
        QStringLiteral("select dbo.exigeveiculoclassificacao(:sig, :seq, :vigencia)"),
        {textoGravacao(nd, "SIG_GRUPOGENERALIDADE"), nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).value(),
         nd.fieldByName(QStringLiteral("DATA_EMISSAO")).value()});
    if (korv::db::isNullValue(exige) || !exige.toBool())
        return;
    ContextoFreteND& contexto = nota.Contexto();
    // The check below counts stored rows by the note's number, which a new note does not have in
    // the database yet. The need is only remembered here, and GravaND acts on it once the note is
    // stored.
    if (nova) {
        contexto.ClassificacaoVeiculoPendenteND = true;
        return;
    }
    contexto.ClassificacaoVeiculoPendenteND = false;
    // For a changed note the rows already stored are what counts, not those in the open dataset,
    // because the save of a change does not write the classes.
    const Variant classes = nota.Conexao().queryValue(
        QStringLiteral("select count(*) from dbo.nota_despacho_veiculo_classificacao "
                       "where cod_grupoempresa = :g and numero_nd = :n"),
        {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    if (classes.toInt() > 0)
        return;
    // This refusal opens the class screen before it aborts, so it does not go through
    // recusaGravacao. The clerk saves again after filling it in.
    MensagemSistema(nullptr, QStringLiteral("Informe o tipo de veículo utilizado!"), MB_ICONINFORMATION);
    if (nota.TelaServico.abreClassificacaoVeiculo)
        nota.TelaServico.abreClassificacaoVeiculo();
    throw korv::db::Abort();
}

// Notices that do not stop the save: the pick-up's delivery plan and missing payments.
void avisosSemParada(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (!CampoVazioND(nd, "COD_COLETA") && nota.Gravacao.avisoColeta) {
        const QString aviso = nota.Gravacao.avisoColeta(nota);
        // The pick-up notice is asked for whatever the note's status, but for status "E" it is not
        // shown.
        if (!aviso.isEmpty() && textoGravacao(nd, "STATUS") != QLatin1String("E"))
            MensagemSistema(nullptr, aviso, MB_ICONWARNING);
    }
    // Status "V" expects payment rows. They are counted in the database under the current group
    // and number; a missing payment only shows a message and the save goes on.
    if (textoGravacao(nd, "STATUS_CARGA") == QLatin1String("V")) {
        const Variant parcelas = nota.Conexao().queryValue(
            QStringLiteral("select count(*) from dbo.nota_despacho_pgto where cod_grupoempresa = :g and numero_nd = :n"),
            {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
        if (parcelas.toInt() == 0)
            MensagemSistema(nullptr, QStringLiteral("Informe os pagamentos!"), MB_ICONERROR);
    }
}

// Checks the documents of the three parties first, then the state registrations against them. An
// empty document is accepted here, because conferePartes has already required the one of the
// paying party.
void confereDocumentosPartes(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const std::pair<const char*, const char*> documentos[] = {
        {"REM_COD_CNPJ_CPF", "CNPJ / CPF do Remetente Inválido !!!."},
        {"DEST_COD_CNPJ_CPF", "CNPJ / CPF do Destinatário Inválido !!!."},
        {"TER_COD_CNPJ_CPF", "CNPJ / CPF do Terceiro Inválido !!!."}};
    for (const auto& [campo, mensagem] : documentos) {
        const QString documento = textoGravacao(nd, campo);
        if (!documento.isEmpty() && !ValidaCNPJCPFColeta(documento))
            recusaGravacao(nota, QString::fromUtf8(mensagem), MB_ICONWARNING);
    }
    const QString remetente = textoGravacao(nd, "REM_COD_CNPJ_CPF");
    // A state registration without a document is refused, since there is no company it could
    // belong to.
    if (remetente.isEmpty() && !textoGravacao(nd, "REM_INSEST").isEmpty())
        recusaGravacao(nota, QStringLiteral("Informe o CNPJ/CPF do Remetente!"), MB_ICONWARNING, kAbaLancamento);
    // Only a 14-character document, a company's CNPJ, has its registration checked against the
    // state. An 11-digit CPF skips this.
    if (remetente.size() == 14 && !ValidaInscricaoEstadual(textoGravacao(nd, "REM_INSEST"), textoGravacao(nd, "REM_ESTADO")))
        recusaGravacao(nota, QStringLiteral("Verifique a Inscrição Estadual do Remetente!"), MB_ICONWARNING, kAbaLancamento);
    const QString destinatario = textoGravacao(nd, "DEST_COD_CNPJ_CPF");
    const QString inscricaoDestino = textoGravacao(nd, "DEST_INSEST");
    // "ISENTO" is accepted for a recipient without a document, though not for a sender. An empty
    // recipient document passes with "ISENTO" or with nothing, and is refused with a number such
    // as "123456".
    if (destinatario.isEmpty() && !inscricaoDestino.isEmpty() && inscricaoDestino != QLatin1String("ISENTO"))
        recusaGravacao(nota, QStringLiteral("Informe o CNPJ/CPF do Destinatário!"), MB_ICONWARNING, kAbaLancamento);
    if (destinatario.size() == 14 && !ValidaInscricaoEstadual(inscricaoDestino, textoGravacao(nd, "DEST_ESTADO")))
        recusaGravacao(nota, QStringLiteral("Verifique a Inscrição Estadual do Destinatário!"), MB_ICONWARNING, kAbaLancamento);
}

// At least one piece is needed while ExigeQtdePecas is set.
void conferePecas(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (!nota.ExigeQtdePecas || InteiroCampoND(nd, "QUANT_PECAS") >= 1)
        return;
    // Cargo status "R" lifts the requirement and also clears the flag on the note, so later saves
    // with the same object are not asked either until the flag is set again.
    if (textoGravacao(nd, "STATUS_CARGA") == QLatin1String("R")) {
        nota.ExigeQtdePecas = false;
        return;
    }
    recusaGravacao(nota, QStringLiteral("Informe a Qtde de Peças!"), MB_ICONINFORMATION);
}

// A new ND whose payer's client numbers its notes in a company group of its own may move there.
void confereGrupoDoCliente(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    GravacaoND& gravacao = nota.Gravacao;
    // The parties and the pick-up are kept as they were typed, before the write and the reload.
    // GravaND clears them again after saving a changed note.
    gravacao.CnpjRemetenteND = textoGravacao(nd, "REM_COD_CNPJ_CPF");
    gravacao.CnpjDestinatarioND = textoGravacao(nd, "DEST_COD_CNPJ_CPF");
    gravacao.CnpjTerceiroND = textoGravacao(nd, "TER_COD_CNPJ_CPF");
    gravacao.UltimaColetaND = textoGravacao(nd, "COD_COLETA");
    QString identificador;
    // The group is looked up from the paying party's document, and the call also fills
    // identificador, the word used in the two questions. Group 0 means that the client has no
    // numbering of its own; the note's present group means that there is nothing to move.
    const int grupo = IdentificaGrupoCliente(DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false), identificador);
    if (grupo == 0 || grupo == InteiroCampoND(nd, "COD_GRUPOEMPRESA"))
        return;
    // The two questions end differently on "no". Here it means an ordinary note, which keeps its
    // group and is saved; at the confirmation of the number below it stops the save so that the
    // number can be corrected.
    if (!perguntaND(nota, QStringLiteral("Esta Remessa Possue Número de ") + identificador + QStringLiteral(" ?")))
        return;
    if (!perguntaND(nota, QStringLiteral("Confirma o Número da ") + identificador + QStringLiteral(": ") +
                              textoGravacao(nd, "NUMERO_ND") + QStringLiteral(" ?")))
        throw korv::db::Abort();
    // Only the group and its abbreviation change; the number stays the one just confirmed. This
    // must happen before the header is written, because the group is part of the note's key.
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(grupo);
    nd.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA"))
        .setValue(nota.Conexao().queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :c"), {grupo}));
}

// A choice is demanded only when services were offered for this note. With an empty offer, a note
// without a service is saved as it is.
void confereServico(TNotaDespacho& nota)
{
    if (nota.Contexto().ServicosOferecidosND.empty() || !CampoVazioND(*nota.Qry_NotaDespacho, "EXT_ID_SERVICO"))
        return;
    // The clerk is taken to the service choice; the save is pressed again afterwards.
    MensagemSistema(nullptr, QStringLiteral("Por favor, Informe o Tipo de Serviço!"), MB_ICONINFORMATION);
    if (nota.Gravacao.selecionaAba)
        nota.Gravacao.selecionaAba(kAbaValores);
    EscolheServicoND(nota, true);
    throw korv::db::Abort();
}

// The agreed value of a tariff typed by hand: who accepted it, and for a user of the direction
// sector the question first. A refusal drops the pending change.
void AceitaValorCombinadoND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // "N" marks a tariff that was typed and not calculated. Other notes leave the three acceptance
    // fields untouched.
    if (textoGravacao(nd, "TARIFA_CALC") != QLatin1String("N"))
        return;
    bool aceita = false;
    // The sector is recognised by its first letter. A user of another sector is not asked: the
    // value is saved as not yet accepted, with that user's name and the time.
    if (SetorUsuario.startsWith(QLatin1Char('D'))) {
        if (!perguntaND(nota, QStringLiteral("Aceitar Valor Combinado?"))) {
            CancelaNDCiclo(nota);
            throw korv::db::Abort();
        }
        aceita = true;
    }
    nd.fieldByName(QStringLiteral("ACEITA_VALOR_COMBINADO")).setValue(aceita);
    // The user name is cut to 10 characters, so a login of 12 is kept by its first 10.
    nd.fieldByName(QStringLiteral("USUA_VALOR_COMBINADO")).setAsString(UsuarioLogado.left(10));
    nd.fieldByName(QStringLiteral("DH_VALOR_COMBINADO")).setValue(QDateTime::currentDateTime());
}

// The reason for a changed total. Without one nothing is saved, and the change stays on the screen
// as typed: the clerk gives the reason at the next Gravar, or drops the change with Cancelar.
void ConfirmaAlteracaoValorND(TNotaDespacho& nota)
{
    const korv::db::Currency total = MoedaCampoND(*nota.Qry_NotaDespacho, "VALOR_TOT_FRETE_ND");
    const korv::db::Currency mantido = nota.Gravacao.TotalMantido;
    // There is nothing to justify when the total is unchanged, when no earlier total was kept
    // (zero), in silent mode, or when the host cannot ask. With 150.00 kept, a total of 150.00
    // passes and one of 162.50 asks for the reason.
    if (total == mantido || mantido == korv::db::Currency() || nota.ModoSilencioso || !nota.Gravacao.motivo)
        return;
    if (!nota.Gravacao.motivo(TipoMotivoValorAlterado))
        recusaGravacao(nota,
                       QStringLiteral("A ND não foi gravada: o valor do frete mudou e o motivo da alteração não foi "
                                      "informado.\rGrave de novo para informar o motivo, ou Cancele para desfazer a "
                                      "alteração."),
                       MB_ICONINFORMATION, kAbaValores);
}

// The realisation date and time of the linked pick-up, when the save will close it.
std::optional<QDateTime> realizacaoColeta(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (CampoVazioND(nd, "COD_COLETA"))
        return std::nullopt;
    // The pick-up has its own group, which may differ from the note's, so it is looked up by
    // COD_GRUPOEMPRESA_COLETA.
    const Variant status = nota.Conexao().queryValue(
        QStringLiteral("select status from dbo.coleta where numero_coleta = :n and cod_grupoempresa = :g"),
        {nd.fieldByName(QStringLiteral("COD_COLETA")).value(), nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value()});
    // Only a pick-up in status "L" is closed by this save. For any other status, or a pick-up that
    // is not found, the empty result tells gravaTudo to leave it alone.
    if (korv::db::isNullValue(status) || status.toString() != QLatin1String("L"))
        return std::nullopt;
    // In this format MM is the month and mm the minutes. The text must match it whole: a time with
    // seconds, or an empty text, gives an invalid date and leads to the dialog below.
    const QDateTime realizada =
        QDateTime::fromString(nota.Gravacao.DataHoraRealizacaoColeta.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (realizada.isValid())
        return realizada;
    MensagemSistema(nullptr, QStringLiteral("Por favor verifique as informações de Data/Hora de Realização da Coleta !"),
                    MB_ICONINFORMATION);
    if (!nota.Gravacao.criaDadosColeta)
        throw korv::db::Abort();
    // The time given in the dialog (checked there) lets this same save go on.
    nota.Gravacao.criaDadosColeta(nota);
    // The dialog gives its answer through the same text field, so it is read and parsed again.
    // Closing the dialog without a valid time ends the save.
    const QDateTime informada =
        QDateTime::fromString(nota.Gravacao.DataHoraRealizacaoColeta.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!informada.isValid()) {
        MensagemSistema(nullptr, QStringLiteral("A ND não foi gravada: informe a Data/Hora de Realização da Coleta."),
                        MB_ICONWARNING);
        throw korv::db::Abort();
    }
    return informada;
}

// The database's checks of the NF rows: each row on its own, then the rows together (both
// answers refuse the save with their message).
void consisteNotasFiscaisNoBanco(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    Dataset& notas = *nota.Qry_NotaFiscal;
    korv::db::Connection& conexao = nota.Conexao();
    // The rows are gathered in a temporary table of the database session. It has to be prepared
    // before the first insert, and all the calls must use this same connection to see it.
    conexao.execute(QStringLiteral("select dbo.prepara_nf_consiste_nd()"));
    const Variant grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const Variant numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    const QString pagador = DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false);
    for (notas.first(); !notas.eof(); notas.next()) {
        const Variant numeroNF = notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).value();
        const Variant valor = notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).value();
        const Variant chave = notas.fieldByName(QStringLiteral("CD_DANFE")).value();
        // Each row is inserted before it is checked, so after the loop the table holds the full
        // set that stored_verifica_nf_nd examines as a whole.
        conexao.execute(QStringLiteral("insert into pg_temp.nota_despacho_notafiscal values (:g, :n, :nf, :v, :chave)"),
                        {grupo, numero, numeroNF, valor, chave});
        const QString mensagem =
            conexao
                .queryValue(QStringLiteral("select dbo.stored_nota_despacho_notafiscal_consiste(:g, :n, :nf, :v, :pagador, "
                                           ":rem, :dest, :pre, :conteudo, null, :compl, :chave, :status, :serie)"),
                            {grupo, numero, numeroNF, valor, pagador, nd.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).value(),
                             nd.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).value(),
                             nd.fieldByName(QStringLiteral("PREEMISSAO")).value(),
                             nd.fieldByName(QStringLiteral("CONTEUDO")).value(),
                             notas.fieldByName(QStringLiteral("TP_COMPLEMENTO")).value(), chave,
                             nd.fieldByName(QStringLiteral("STATUS_CARGA")).value(),
                             notas.fieldByName(QStringLiteral("SERIE_NF")).value()})
                .toString()
                .trimmed();
        if (!mensagem.isEmpty())
            recusaGravacao(nota, mensagem, MB_ICONINFORMATION);
    }
    // Reached only when each row passed by itself. This call takes no parameters: it works on what
    // the loop has left in the session.
    const QString conjunto = conexao.queryValue(QStringLiteral("select dbo.stored_verifica_nf_nd()")).toString().trimmed();
    if (!conjunto.isEmpty())
        recusaGravacao(nota, conjunto, MB_ICONERROR);
}

void confereNotasFiscais(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    Dataset& notas = *nota.Qry_NotaFiscal;
    // A note without fiscal documents is accepted, and then TP_DOC_FISCAL_INF is left as it is.
    if (!notas.isActive() || notas.isEmpty())
        return;
    notas.first();
    // The first row decides for the whole note. A number such as "decl 12" is upper-cased, matches
    // "DECL" and sets the field to -1; "12345" sets it to null, which also clears the mark of an
    // earlier save.
    const bool declaracao = textoGravacao(notas, "NUMERO_NOTAFISCAL").toUpper().startsWith(QLatin1String("DECL"));
    nd.fieldByName(QStringLiteral("TP_DOC_FISCAL_INF")).setValue(declaracao ? Variant(-1) : Variant());
    consisteNotasFiscaisNoBanco(nota);
    // The repeated-NF check may ask the user: it runs for every row before anything is written.
    for (notas.first(); !notas.eof(); notas.next())
        VerificaNotaFiscalRepetidaND(nota, true);
}

// --- Writing -----------------------------------------------------------------------------------------

// A record procedure's refusal of one row: the save stops and nothing of it is kept. The
// header's refusal is shown with the stop icon, a detail row's as information.
class RecusaLinha : public std::runtime_error {
public:
    // Carries the text as UTF-8 in the standard exception; GravaND turns it back with
    // fromStdString, so accents survive. Throwing instead of showing the message here lets the
    // transaction unwind first, so no message box keeps it open.
    explicit RecusaLinha(const QString& mensagem, int icone = MB_ICONINFORMATION)
        : std::runtime_error(mensagem.toStdString()), m_icone(icone)
    {}
    int icone() const { return m_icone; }

private:
    int m_icone;
};

// The key under which the note was really stored. For a new note the number may come from the
// database, so the writes after the header use this key and not the fields on the screen.
struct ChaveND {
    int grupo = 0;
    int numero = 0;
};

// Writes the header through its record procedure and returns the stored key. It must be the first
// of the writes, since the detail rows need that key.
ChaveND gravaCabecalho(TNotaDespacho& nota, const QString& acao, QString& especificaCliente)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    Connection& conexao = nota.Conexao();
    StoredProc stored(&conexao, QStringLiteral("STORED_IAE_NOTA_DESPACHO"));
    const bool nova = acao == QLatin1String("I");
    // A new note is sent with the record type chosen for it and without a version. A changed one
    // is sent as "A" with the version it was loaded with.
    PreencheStoredND(stored, nd, nova ? nota.Gravacao.TipoRegistroNovaND : acao, nova ? std::nullopt : nota.VersaoND());
    korv::db::Params& params = stored.parameters();
    // A changed note keeps its number prefix; only a new one takes the prefix chosen for it.
    params.byName(QStringLiteral("@ID_PREFIXO")).value =
        acao == QLatin1String("I") ? Variant(nota.Gravacao.IdPrefixoND) : nd.fieldByName(QStringLiteral("ID_PREFIXO")).value();
    // These two parameters go in with the screen's values and come back with the stored ones,
    // which are read at the end of the method.
    params.byName(QStringLiteral("@RETORNANUMERO_ND")).value = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    params.byName(QStringLiteral("@RETORNAGRUPO")).value = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    // This temporary table exists only around the procedure call. It is dropped straight
    // afterwards so that later statements of the session do not find it; if the call throws, the
    // undone transaction takes it away.
    conexao.execute(QStringLiteral("create temp table if not exists calculo_cliente_servidor as select 1 as campo"));
    stored.execute();
    conexao.execute(QStringLiteral("drop table if exists pg_temp.calculo_cliente_servidor"));
    const QString mensagem = params.byName(QStringLiteral("@RET_MSG")).asString().trimmed();
    // The procedure reports a refusal as text in @RET_MSG and not as a database error. Without
    // this throw a refused header would be followed by its detail rows.
    if (!mensagem.isEmpty())
        throw RecusaLinha(mensagem, MB_ICONERROR);
    especificaCliente = params.byName(QStringLiteral("@ESPECIFICA_CLIENTE")).asString().trimmed();
    return {int(params.byName(QStringLiteral("@RETORNAGRUPO")).asInteger()),
            int(params.byName(QStringLiteral("@RETORNANUMERO_ND")).asInteger())};
}

void gravaCubagens(TNotaDespacho& nota, const ChaveND& chave)
{
    GravaCubagensND(nota.Conexao(), *nota.Qry_Cubagem, chave.grupo, chave.numero);
}

void gravaNotasFiscais(TNotaDespacho& nota, const ChaveND& chave)
{
    const QString mensagem = GravaNotasFiscaisND(nota.Conexao(), *nota.Qry_NotaFiscal, chave.grupo, chave.numero);
    if (!mensagem.isEmpty())
        throw RecusaLinha(mensagem);
}

// Inserts the vehicle classes row by row with one procedure object, whose parameters are filled
// again for each row. gravaTudo calls it for new notes only.
void gravaClassesVeiculo(TNotaDespacho& nota, const ChaveND& chave)
{
    Dataset& classes = *nota.QryNotaDespachoVeiculoClassificacao;
    if (!classes.isActive())
        return;
    StoredProc stored(&nota.Conexao(), QStringLiteral("STORED_IAE_NOTA_DESPACHO_VEICULO_CLASSIFICACAO"));
    for (classes.first(); !classes.eof(); classes.next()) {
        korv::db::Params& params = stored.parameters();
        params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
        params.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = chave.grupo;
        params.byName(QStringLiteral("@NUMERO_ND")).value = chave.numero;
        for (const char* campo : {"SIG_VEICULO_CLASSIFICACAO", "QTDE", "NR_VIAGEM"})
            params.byName(QLatin1Char('@') + QLatin1String(campo)).value = classes.fieldByName(QLatin1String(campo)).value();
        stored.execute();
    }
}

// What must outlive the transaction: the key for the reload, and the texts that are shown to the
// clerk after the commit.
struct ResultadoGravacao {
    ChaveND chave;
    QString especificaCliente;
    QString avisoCTe;  // the pending CT-e request the change withdrew
};

// Shorthand for the public function of the same name. The leading :: in the call is needed,
// because this overload hides the global one inside the unnamed namespace.
void DefineStatusTransacaoND(Connection& conexao, const ChaveND& chave, const QString& status)
{
    ::DefineStatusTransacaoND(conexao, chave.grupo, chave.numero, status);
}

// A note with a freight saved by a user of the billing functions is marked as issued by them.
void MarcaEmissaoFuncao(Connection& conexao, const ChaveND& chave)
{
    // Called for every save, without a condition on this side. The database function receives the
    // user and the login's company group and decides whether the note is marked.
    conexao.execute(QStringLiteral("select dbo.marca_emissao_funcao_nd(:g, :n, :usua, :grpusua)"),
                    {chave.grupo, chave.numero, UsuarioLogado.left(10), GrupoEmpresaLogado});
}

// Every write of the save, in one transaction: on any failure nothing of it is kept.
ResultadoGravacao gravaTudo(TNotaDespacho& nota, const QString& acao, const std::optional<QDateTime>& realizacao)
{
    Connection& conexao = nota.Conexao();
    const Dataset& nd = *nota.Qry_NotaDespacho;
    ResultadoGravacao resultado;
    // Leaving this method by an exception before the commit undoes everything below. The steps may
    // therefore throw at any point and need no clean-up of their own.
    korv::db::Transaction transacao(conexao);
    // A changed note is written only over the row it was changed from.
    if (acao == QLatin1String("A"))
        nota.ConfereVersaoND();
    // Tells the database session whether an insert ("I") or a change ("A") is under way, ahead of
    // the header's procedure.
    conexao.execute(QStringLiteral("select dbo.gravastatequery(:s)"), {acao});
    resultado.chave = gravaCabecalho(nota, acao, resultado.especificaCliente);
    // The host's hook runs inside the transaction, when the header exists but the details do not.
    // An exception from it undoes the header too.
    if (nota.Gravacao.aposCabecalho)
        nota.Gravacao.aposCabecalho(conexao);
    const ChaveND& chave = resultado.chave;
    // Who accepted a tariff typed by hand is kept beside the columns the header's procedure writes.
    if (textoGravacao(nd, "TARIFA_CALC") == QLatin1String("N")) {
        conexao.execute(QStringLiteral("update dbo.nota_despacho set usua_valor_combinado = :u, dh_valor_combinado = :dh "
                                       "where cod_grupoempresa = :g and numero_nd = :n"),
                        {nd.fieldByName(QStringLiteral("USUA_VALOR_COMBINADO")).value(),
                         nd.fieldByName(QStringLiteral("DH_VALOR_COMBINADO")).value(), chave.grupo, chave.numero});
    }
    MarcaEmissaoFuncao(conexao, chave);
    if (acao == QLatin1String("A")) {
        // Only a note with a pending request has one to withdraw (and the withdrawal needs the
        // note screen's right); the others save without asking it.
        resultado.avisoCTe =
            conexao.queryValue(QStringLiteral("select dbo.stored_cancelamento_cte_automatico(:g, :n, 0) "
                                              "where dbo.pedido_cte_pendente_nd(:g2, :n2)"),
                               {chave.grupo, chave.numero, chave.grupo, chave.numero})
                .toString()
                .trimmed();
        // The old detail rows go before the current ones are written. In the other order the fresh
        // rows would be deleted, and without this step they would meet those of the previous save.
        conexao.execute(QStringLiteral("select dbo.stored_exclui_detalhes_nd(:g, :n)"), {chave.grupo, chave.numero});
    }
    gravaCubagens(nota, chave);
    gravaNotasFiscais(nota, chave);
    if (acao == QLatin1String("I"))
        gravaClassesVeiculo(nota, chave);
    // The date is present only when realizacaoColeta found a pick-up to close. Closing it in this
    // transaction keeps the pick-up open if the note is not stored.
    if (realizacao) {
        conexao.execute(QStringLiteral("select dbo.realiza_coleta_nd(:g, :n, :dt)"),
                        {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value(),
                         nd.fieldByName(QStringLiteral("COD_COLETA")).value(), *realizacao});
    }
    // The cubage recorded at the warehouse and reserved for this note becomes its own.
    if (nota.Linhas.NrReservaCubagem != 0) {
        conexao.queryValue(QStringLiteral("select dbo.confirma_reserva_cubagem_nd(:reserva, :grupo, :nd)"),
                           {nota.Linhas.NrReservaCubagem, chave.grupo, chave.numero});
    }
    DefineStatusTransacaoND(conexao, chave, QStringLiteral("OK"));
    // The commit is the last statement that can keep the work; messages and mails wait until
    // GravaND has the result back.
    transacao.commit();
    return resultado;
}

// --- After the save ------------------------------------------------------------------------------------

void avisoProjetoCliente(TNotaDespacho& nota)
{
    if (!nota.Gravacao.respostaProjetoId)
        return;
    // An empty answer from the host means that the client's project has nothing to report, and no
    // mail is made. Otherwise the answer opens the subject line.
    const QString resposta = nota.Gravacao.respostaProjetoId(nota);
    if (resposta.isEmpty())
        return;
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString assunto = resposta + QStringLiteral(" na ND - ") + textoGravacao(nd, "NUMERO_ND");
    QString para;
    QString copia;
    BuscaListaEmail(QStringLiteral("FCadNotaDespacho"), QStringLiteral("ProjetoId"), false, para);
    BuscaListaEmail(QStringLiteral("SACOPER"), QStringLiteral("SACOPER"), false, copia);
    QString corpo = textoGravacao(nd, "OBS_DESTINARIO") + QStringLiteral("\rRemetente : ") + textoGravacao(nd, "REM_NOME") +
                    QStringLiteral(" Sig.Aérea : ") + textoGravacao(nd, "REM_SIGLAAEREA") + QStringLiteral("\rDestinatário : ") +
                    textoGravacao(nd, "DEST_NOME") + QStringLiteral(" Sig.Aérea : ") + textoGravacao(nd, "DEST_SIGLAAEREA") +
                    QStringLiteral("\r\rNotas fiscais:");
    Dataset& notas = *nota.Qry_NotaFiscal;
    if (notas.isActive()) {
        for (notas.first(); !notas.eof(); notas.next())
            corpo += QLatin1Char('\r') + textoGravacao(notas, "NUMERO_NOTAFISCAL");
    }
    bool enviado = false;
    // The note is already stored, so a mail failure must not end the action. Both a false result
    // and an exception leave enviado false and end in the same warning.
    try {
        enviado = EnviaEmailSimples(assunto, para, copia, true, corpo, QString());
    } catch (const std::exception&) {
    }
    if (!enviado) {
        MensagemSistema(nullptr, QStringLiteral("Não Foi possível enviar \"") + assunto +
                                     QStringLiteral("\" !\rVerifique sua conexão com a Internet."),
                        MB_ICONWARNING);
    }
}

void avisoTarifaNaoLocalizada(TNotaDespacho& nota, const QString& servico)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Only a note whose tariff value is not above zero raises the alert. It runs after the reload,
    // so it looks at the value as stored.
    if (MoedaCampoND(nd, "TARIFA_VALOR") > korv::db::Currency())
        return;
    QString destinatarios;
    BuscaListaEmail(QStringLiteral("FCadNotaDespacho"), QStringLiteral("TarifaNaoLocalizada"), false, destinatarios);
    // The address list is also the switch for this alert: with no recipients configured, nothing
    // is sent.
    if (destinatarios.trimmed().isEmpty())
        return;
    // The alert body is HTML, so lines end in <br>. The project mail above is built with carriage
    // returns instead.
    auto linha = [](const QString& texto) { return texto + QStringLiteral("<br>"); };
    const QString mensagem =
        linha(QStringLiteral("Remetente: ") + textoGravacao(nd, "REM_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "REM_NOME")) +
        linha(QStringLiteral("Destinatário: ") + textoGravacao(nd, "DEST_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "DEST_NOME")) +
        linha(QStringLiteral("Terceiro: ") + textoGravacao(nd, "TER_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "TER_NOME")) +
        linha(QStringLiteral("Tipo de Frete: ") + textoGravacao(nd, "CIF_FOB")) +
        linha(QStringLiteral("ND : ") + textoGravacao(nd, "COD_GRUPOEMPRESA") + QStringLiteral(" - ") + textoGravacao(nd, "NUMERO_ND")) +
        linha(QStringLiteral("Trecho : ") + textoGravacao(nd, "REM_SIGLAAEREA") + QStringLiteral("/") + textoGravacao(nd, "DEST_SIGLAAEREA")) +
        linha(QStringLiteral("Serviço : ") + servico) + linha(QStringLiteral("Tarifa : ") + textoGravacao(nd, "TIPO_TABELA")) +
        linha(QStringLiteral("Sigla da Tarifa : ") + CampoGrupoTarifa(nd)) +
        linha(QStringLiteral("Modelo da Tarifa : ") + CampoModeloTarifa(nd));
    try {
        EnviaEmailAlerta(QStringLiteral("Tarifa não Localizada"), mensagem, destinatarios, false);
    } catch (const std::exception&) {
        // The alert goes out silently, or not at all.
    }
}

// Tells the configured recipients that a note was issued for a payer in default. GravaND calls it
// once for each pending mark, and a failed mail is dropped without a message.
void avisoInadimplente(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    QString destinatarios;
    BuscaListaEmail(QStringLiteral("FCadNotaDespacho"), QStringLiteral("Emissaoinadimplente"), false, destinatarios);
    if (destinatarios.trimmed().isEmpty())
        return;
    const QString mensagem =
        QStringLiteral("Remetente: ") + textoGravacao(nd, "REM_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "REM_NOME") +
        QStringLiteral("<br>Destinatário: ") + textoGravacao(nd, "DEST_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "DEST_NOME") +
        QStringLiteral("<br>Terceiro: ") + textoGravacao(nd, "TER_COD_CNPJ_CPF") + QStringLiteral(" - ") + textoGravacao(nd, "TER_NOME") +
        QStringLiteral("<br>Tipo de Frete: ") + textoGravacao(nd, "CIF_FOB") + QStringLiteral("<br>ND : ") +
        textoGravacao(nd, "COD_GRUPOEMPRESA") + QStringLiteral(" - ") + textoGravacao(nd, "NUMERO_ND");
    try {
        EnviaEmailAlerta(QStringLiteral("Emissão de ND para Cliente inadimplente"), mensagem, destinatarios, false);
    } catch (const std::exception&) {
    }
}

// A service complement names the ND it complements, asked until an existing one is given or the
// user says there is none.
void vinculaComplemento(TNotaDespacho& nota, const QString& acao)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Only notes of type "T" are complements. Without the callback nobody can be asked, and the
    // note stays without a link.
    if (textoGravacao(nd, "TIPO_ND_CTRC") != QLatin1String("T") || !nota.Gravacao.motivoComplemento)
        return;
    // The dialog opens with the original note already named in the fields, if there is one, so a
    // repeated save has only to confirm it.
    int grupoOrigem = int(InteiroCampoND(nd, "NUM_GRUPO_ORIGEM"));
    int numeroOrigem = int(InteiroCampoND(nd, "NUM_ND_ORIGEM"));
    for (;;) {
        const std::optional<MotivoND> motivo = nota.Gravacao.motivoComplemento(grupoOrigem, numeroOrigem);
        if (motivo && motivo->semOrigem)
            return;
        // A closed dialog or a missing group or number ends the action with a message. The note
        // itself is already committed at this point and stays stored, only without the link.
        if (!motivo || motivo->grupoOrigem == 0 || motivo->numeroOrigem == 0) {
            recusaGravacao(nota, QStringLiteral("NDs de complemento devem ter obrigatoriamente os campos de ND Original e "
                                                "Grupo Original! Por favor verifique!"), MB_ICONINFORMATION);
        }
        const Variant existe = nota.Conexao().queryValue(
            QStringLiteral("select 1 from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"),
            {motivo->grupoOrigem, motivo->numeroOrigem});
        if (korv::db::isNullValue(existe)) {
            MensagemSistema(nullptr, QStringLiteral("A ND selecionada não consta no sistema. Por favor verifique!!"),
                            MB_ICONWARNING);
            // The proposal is emptied before asking again, so that the dialog does not offer the
            // number that was just not found.
            grupoOrigem = numeroOrigem = 0;
            continue;
        }
        // The change log entry belongs to the complement, whose key is read here, and names the
        // original in its text, for instance "ND Original: 3-1500 - " and the remark. A reason id
        // of 0 is stored as null.
        const int grupo = int(InteiroCampoND(nd, "COD_GRUPOEMPRESA"));
        const int numero = int(InteiroCampoND(nd, "NUMERO_ND"));
        // The note's change log keeps which note it complements and why.
        nota.Conexao().execute(
            QStringLiteral("select dbo.grava_alteracao_nd(:g, :n, 0, 0, :obs, 10, :motivo, null)"),
            {grupo, numero,
             QStringLiteral("ND Original: %1-%2 - %3").arg(motivo->grupoOrigem).arg(motivo->numeroOrigem).arg(motivo->observacao),
             motivo->idMotivo == 0 ? QVariant() : QVariant(motivo->idMotivo)});
        // The original's key comes first and the complement's second; both are pairs of integers,
        // so swapping them would go unnoticed. The action "I" or "A" is that of the save.
        nota.Conexao().execute(QStringLiteral("select dbo.stored_iae_nota_despacho_complemento(:tipo, :g, :n, :gc, :nc)"),
                               {acao, motivo->grupoOrigem, motivo->numeroOrigem, grupo, numero});
        // The link was written behind the loaded dataset, so the note is read again for the screen
        // to show it.
        nota.CarregaND(QString::number(grupo), QString::number(numero));
        return;
    }
}

// The page of the client's particular instructions, when the header's procedure named one.
void EspecificacaoClienteND(TNotaDespacho& nota, const QString& endereco)
{
    // Silent mode, no address from the header's procedure or no callback each mean that no page is
    // opened.
    if (nota.ModoSilencioso || endereco.isEmpty() || !nota.Gravacao.especificacaoCliente)
        return;
    try {
        nota.Gravacao.especificacaoCliente(endereco);
    } catch (const std::exception&) {
        // The clerk is told that the page could not be opened, but the steps after the save still
        // run.
        MensagemSistema(nullptr, QStringLiteral("Não foi possível definir as Especificações exigidas pelo cliente!"),
                        MB_ICONERROR);
    }
}

// Notices that need the finished save. They run from the reloaded note, except for the service
// name, which GravaND read beforehand.
void avisosAposGravacao(TNotaDespacho& nota, const ResultadoGravacao& resultado, const QString& servico)
{
    GravacaoND& gravacao = nota.Gravacao;
    EspecificacaoClienteND(nota, resultado.especificaCliente);
    avisoTarifaNaoLocalizada(nota, servico);
    if (gravacao.avisoKmRodado)
        gravacao.avisoKmRodado(nota);
}

}  // namespace

void GravaND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Saving makes sense only while the note is being inserted or changed; otherwise the action
    // ends without a message.
    if (!nota.EmEdicao())
        throw korv::db::Abort();
    GravacaoND& gravacao = nota.Gravacao;
    // Clears the reason that an earlier action may have left in the session's pg_temp.usuario, so
    // it is not taken for this save's. The table need not exist, and to_regclass gives null then,
    // which skips the update.
    nota.Conexao().execute(QStringLiteral(
        "do $$ begin if to_regclass('pg_temp.usuario') is not null then "
        "update pg_temp.usuario set id_motivo = null, id_tp_motivo = null; end if; end $$"));
    // A reason fixed by the host is put in place after the clearing above; in the other order it
    // would be wiped.
    if (gravacao.motivoFixo)
        nota.Conexao().execute(QStringLiteral("update pg_temp.usuario set id_motivo = :m, id_tp_motivo = :t, observacao = :o"),
                               {gravacao.motivoFixo->id, gravacao.motivoFixo->tipo, gravacao.motivoFixo->observacao});
    // Must be read before the write: the reload takes the note out of insert state, while nova
    // still steers the steps after it.
    const bool nova = nd.state() == korv::db::DatasetState::Insert;
    const QString acao = nova ? QStringLiteral("I") : QStringLiteral("A");
    if (nota.Acao == QLatin1String("E") || nota.Acao.isEmpty())
        nota.Acao = acao;

    // The freight must belong to the fields as they stand. A note not marked as calculated is
    // refused before any other check, so an outdated total is not stored.
    if (!nota.Calculada())
        recusaGravacao(nota, QStringLiteral("Impossível Gravar ND. Favor Recalcular a ND"), MB_ICONWARNING);
    if (nota.PagadorInadimplente)
        recusaGravacao(nota, QStringLiteral("Informe a autorização!"), MB_ICONERROR);
    confereCabecalho(nota);
    conferePartes(nota);
    confereTarifas(nota);
    confereDocumentoFiscal(nota);
    confereLocais(nota);
    confereClassesVeiculo(nota, nova);
    avisosSemParada(nota);
    if (gravacao.painelProjetoVisivel && gravacao.painelProjetoVisivel(nota))
        recusaGravacao(nota, QString(), 0, kAbaLancamento);

    // A number typed by hand is kept; the next new note then proposes the one after it. A number
    // drawn from the group's series is kept too.
    const bool temNumero = !textoGravacao(nd, "NUMERO_ND").isEmpty() && InteiroCampoND(nd, "NUMERO_ND") != 0;
    // Says whether the next new note should follow on from this number. A new note with 1500 typed
    // by hand sets NumeracaoSequencial below; the same 1500 drawn from the series does not. A
    // number of 0 counts as none and is cleared.
    const bool numeroDigitado = temNumero && !gravacao.NumeroDaSerieND;
    if (nova && !temNumero)
        nd.fieldByName(QStringLiteral("NUMERO_ND")).clear();
    confereDocumentosPartes(nota);
    conferePecas(nota);
    if (nova)
        confereGrupoDoCliente(nota);
    confereServico(nota);
    // These two steps may ask the clerk something. Like the pick-up dialog and the
    // repeated-document question below, they come before gravaTudo, so no transaction stays open
    // while someone thinks.
    AceitaValorCombinadoND(nota);
    ConfirmaAlteracaoValorND(nota);
    // The pick-up's refusals of the link hold at the save too (another note may have taken it).
    if (const QString recusaColeta = ColetaND(nota).RecusaColetaNaGravacao(); !recusaColeta.isEmpty())
        recusaGravacao(nota, recusaColeta, MB_ICONINFORMATION, kAbaLancamento);
    // The result is carried to gravaTudo, because the pick-up may be closed only together with the
    // note.
    const std::optional<QDateTime> realizacao = realizacaoColeta(nota);
    confereNotasFiscais(nota);
    // The tariff model's abbreviation fills OUTROS only when the clerk left it blank. It is set
    // before the write, so it is stored with the header.
    if (textoGravacao(nd, "OUTROS").isEmpty() && !nota.SiglaModeloTarifa.trimmed().isEmpty())
        nd.fieldByName(QStringLiteral("OUTROS")).setAsString(nota.SiglaModeloTarifa.trimmed());
    const QString servico = nota.Conexao()
                                .queryValue(QStringLiteral("select ds_servico from dbo.servico where id_servico = :id"),
                                            {nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value()})
                                .toString();

    ResultadoGravacao resultado;
    {
        // The note's rules stay suspended until the end of this block, which covers the write and
        // its refusals. The reload below runs with them in force again.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        try {
            resultado = gravaTudo(nota, acao, realizacao);
        } catch (const RecusaLinha& recusa) {
            // By the time this runs gravaTudo has been left and its transaction undone, so the
            // message waits on the clerk without holding database locks. The note stays in edit
            // state as typed.
            recusaGravacao(nota, QString::fromStdString(recusa.what()), recusa.icone());
        } catch (const DbError& erro) {
            recusaGravacao(nota, erro.userMessage(), MB_ICONERROR);
        }
    }

    // Cleared only after the commit. A failed save keeps the reservation number, so the next
    // attempt can still confirm it.
    nota.Linhas.NrReservaCubagem = 0;
    nota.NumeracaoSequencial = nova && numeroDigitado;
    const QString grupoSalvo = QString::number(resultado.chave.grupo);
    const QString numeroSalvo = QString::number(resultado.chave.numero);
    try {
        // The stored key is used, since group or number may differ from what the screen had. The
        // load also brings in what the procedures filled by themselves.
        nota.CarregaND(grupoSalvo, numeroSalvo);
    } catch (const DbError&) {
        // The note is stored: it must not stay in insert state, where a second save would store
        // it again.
        nota.FechaND();
        recusaGravacao(nota, QStringLiteral("A ND %1-%2 foi gravada, mas não pôde ser aberta novamente.")
                                 .arg(grupoSalvo, numeroSalvo), MB_ICONWARNING);
    }
    nota.Contexto().ArredondaVolumeAtual = ArredondaVolumeND(nota.Contexto(), nota.Conexao(), nd);
    // A new note is remembered as the last one saved, together with the parties and pick-up kept
    // by confereGrupoDoCliente. Saving a change forgets them, so they are not offered from an
    // older note.
    if (nova) {
        nota.GuardaUltimaNDGravada();
    } else {
        nota.UltimaNDGravada = {};
        gravacao.CnpjRemetenteND.clear();
        gravacao.CnpjDestinatarioND.clear();
        gravacao.CnpjTerceiroND.clear();
        gravacao.UltimaColetaND.clear();
    }
    // Back to zero, which ConfirmaAlteracaoValorND reads as "no total to compare with", and the
    // pick-up time is emptied so that it is not reused for another note.
    gravacao.TotalMantido = korv::db::Currency();
    gravacao.DataHoraRealizacaoColeta.clear();
    if (!resultado.avisoCTe.isEmpty())
        MensagemSistema(nullptr, resultado.avisoCTe, MB_ICONINFORMATION);
    // The mails about the note itself go out with every stored save.
    avisoProjetoCliente(nota);
    if (gravacao.AvisoInadimplentePendente) {
        // The mark is dropped before the mail goes out, so one authorisation gives one mail even
        // if sending fails.
        gravacao.AvisoInadimplentePendente = false;
        avisoInadimplente(nota);
    }
    // A new note that still needs vehicle classes goes back to editing and calculation through the
    // host. The remaining notices and the complement link are skipped in this pass.
    if (nova && nota.Contexto().ClassificacaoVeiculoPendenteND) {
        if (gravacao.alteraECalcula)
            gravacao.alteraECalcula();
        return;
    }
    if (gravacao.selecionaAba)
        gravacao.selecionaAba(kAbaLancamento);
    avisosAposGravacao(nota, resultado, servico);
    // Comes last because it may abort the action or load the note again, and either would disturb
    // the notices before it.
    vinculaComplemento(nota, acao);
}
