/*
 * Drives the entry cycle of a dispatch note: starting one, changing one, reversing one, cancelling
 * the entry, and the small writes between them (group, number, issue date, release of a payer in
 * arrears). The checks return a RecusaCicloND and write nothing, while the cycle steps display it
 * and stop. Values that must outlive a step, such as the total before the change or whether the
 * number came from a series, sit in nota.Gravacao, nota.TarifaPagador and the freight context,
 * which starting and changing a note reset so that nothing carries over from the previous one.
 * Field writes that must not set off the document's rules are made under a RegrasSuspensas guard.
 */
#include "dispatch/UCicloND.h"

#include <QDateTime>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaPagadorND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Dataset;

namespace {

// Codes are compared trimmed, so a padded "L  " still equals "L". A null or absent field reads as
// empty text, which means a test such as PREEMISSAO equal to "N" fails on null.
QString campoCiclo(const Dataset& nd, const char* campo)
{
    return TextoCampoND(nd, campo).trimmed();
}

QString textoFatura(const Dataset& nd)
{
    return QStringLiteral("\rNº. da Fatura: ") + campoCiclo(nd, "EXT_COD_FATURA");
}

// Returns true when the step has been refused and must stop; the message is shown here, so callers
// only need to return.
bool mostraRecusa(const RecusaCicloND& recusa)
{
    if (!recusa.recusada())
        return false;
    MensagemSistema(nullptr, recusa.mensagem, recusa.icone);
    return true;
}

// Company groups whose notes take their number from a series of their own.
bool grupoComSeriePropria(int grupo)
{
    return grupo == 4 || grupo == 5;
}

// The number of a new note of a group with a series of its own (dbo.stored_inc_vexadrin); when
// the group has none, a number drawn for the group the note had before is dropped. Sets whether
// the number came from a series.
void numeraNovaND(TNotaDespacho& nota, int grupo)
{
    // Example: moving a new note from group 4 to 5 draws another number, from 4 to 1 clears the
    // one drawn, and from 1 to 2 leaves the number as it is, because the flag was never set.
    Dataset& nd = *nota.Qry_NotaDespacho;
    const bool daSerie = grupoComSeriePropria(grupo);
    if (daSerie)
        nd.fieldByName(QStringLiteral("NUMERO_ND"))
            .setValue(nota.Conexao().queryValue(QStringLiteral("select dbo.stored_inc_vexadrin(:grupo, null)"), {grupo}));
    else if (nota.Gravacao.NumeroDaSerieND)
        nd.fieldByName(QStringLiteral("NUMERO_ND")).clear();
    nota.Gravacao.NumeroDaSerieND = daSerie;
}

}  // namespace

// The leftovers of the previous note are cleared before NovaND creates the row, and the starting
// fields are written after it, once there is a row to receive them.
void IncluiND(TNotaDespacho& nota)
{
    ContextoFreteND& contexto = nota.Contexto();
    GravacaoND& gravacao = nota.Gravacao;
    contexto.ClassificacaoVeiculoPendenteND = false;
    contexto.PermiteRedespachoSedexND = true;
    contexto.ServicosOferecidosND.clear();
    contexto.TipoTarifaGeneralidadeND.clear();
    nota.ModoAutomatico = false;
    gravacao.TotalMantido = korv::db::Currency();
    gravacao.UltimaColetaND.clear();
    nota.VerificaInadimplencia = QStringLiteral("S");
    nota.PagadorInadimplente = false;
    gravacao.AvisoInadimplentePendente = false;
    gravacao.IdPrefixoND = 0;
    gravacao.DataHoraRealizacaoColeta.clear();
    // A new note takes the first tariff kind of the choice, not the last one saved.
    nota.UltimaNDGravada.tipoTabela.clear();
    nota.TarifaPagador.TipoTabelaMantido.clear();

    nota.NovaND();
    // The number following a note typed with its own number is proposed once.
    nota.NumeracaoSequencial = false;

    Dataset& nd = *nota.Qry_NotaDespacho;
    // "L" is the released status, the only one RecusaEstornoND lets through and the one
    // RecusaAlteracaoND accepts from every sector.
    nd.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("L"));
    nd.fieldByName(QStringLiteral("TIPO_ND_CTRC")).setAsString(QStringLiteral("N"));
    nd.fieldByName(QStringLiteral("CIF_FOB")).clear();
    // Reset before numbering: with a flag left over from the previous note, a group without its
    // own series would clear the number this new note already has.
    gravacao.NumeroDaSerieND = false;
    numeraNovaND(nota, GrupoEmpresaLogado);
}

// The checks run in order and the first that applies gives the message. ModoDebug lifts the
// invoice, courtesy and ndHomologada checks, but never the one for a cancelled note. The status
// check binds only users whose sector starts with "O", and only when PREEMISSAO is "N", so other
// sectors can change a note that is not released.
RecusaCicloND RecusaAlteracaoND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString status = campoCiclo(nd, "STATUS");
    if (status != QLatin1String("L") && campoCiclo(nd, "PREEMISSAO") == QLatin1String("N") &&
        SetorUsuario.startsWith(QLatin1Char('O')))
        return {QStringLiteral("Impossível Alterar . Nota de Despacho não está liberada."), MB_ICONINFORMATION};
    if (!campoCiclo(nd, "EXT_COD_FATURA").isEmpty() && !ModoDebug)
        return {QStringLiteral("Impossível Alterar. A Nota de Despacho está Faturada.") + textoFatura(nd), MB_ICONWARNING};
    if (status == QLatin1String("C"))
        return {QStringLiteral("Impossível Alterar. A Nota de Despacho esta Cancelada."), MB_ICONWARNING};
    if (campoCiclo(nd, "CORTESIA") == QLatin1String("S") && !ModoDebug)
        return {QStringLiteral("Impossível Alterar. A Nota de Despacho é uma Cortesia."), MB_ICONWARNING};
    // The hook is optional: without it the note passes, and an empty answer counts as no
    // objection.
    if (!ModoDebug && nota.Gravacao.ndHomologada) {
        const QString mensagem = nota.Gravacao.ndHomologada(nota);
        if (!mensagem.isEmpty())
            return {mensagem, MB_ICONWARNING};
    }
    return {};
}

// Asks the database for the objection to changing this note, given its payer and the logged-in
// group and user. The text returned is shown as the refusal, so a null or empty result lets the
// change go on.
QString NDHomologadaND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    return nota.Conexao()
        .queryValue(QStringLiteral("select dbo.ndhomologada(:grupo, :numero, :pagador, :grupo_usuario, :usuario)"),
                    {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                     nd.fieldByName(QStringLiteral("NUMERO_ND")).value(), nota.Partes.CnpjPagadorND,
                     GrupoEmpresaLogado, UsuarioLogadoCurto})
        .toString();
}

QStringList MensagensAlteracaoND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QVariantList chave{nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             nd.fieldByName(QStringLiteral("NUMERO_ND")).value()};
    QStringList mensagens;
    // The request is withdrawn by the save of the change (a cancelled change keeps it).
    if (nota.Conexao().queryValue(QStringLiteral("select dbo.pedido_cte_pendente_nd(:grupo, :numero)"), chave).toBool())
        mensagens << QStringLiteral("O pedido de emissão do CT-e desta Nota de Despacho será cancelado quando a alteração "
                                    "for gravada. Depois, solicite a emissão novamente.");
    // This entry may be blank, since the text is added whatever the function answers;
    // AlteraNDCiclo skips blank messages when showing the list.
    mensagens << nota.Conexao()
                     .queryValue(QStringLiteral("select ret_msg from dbo.stored_verifica_nd_mensagens_diversas(:grupo, :numero)"),
                                 chave)
                     .toString();
    return mensagens;
}

// Opens a saved note for change. The note's tariff and surcharge set are read first, the refusals
// checked, the document put into edit, the payer's tariff looked up, and the values read at the
// start written back last. Returns false when there is no note or the change is refused.
bool AlteraNDCiclo(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (!nota.Aberta() || nd.isEmpty())
        return false;
    ContextoFreteND& contexto = nota.Contexto();
    GravacaoND& gravacao = nota.Gravacao;
    contexto.ClassificacaoVeiculoPendenteND = false;
    contexto.ArredondaVolumeAtual = ArredondaVolumeND(contexto, nota.Conexao(), nd);
    contexto.PermiteRedespachoSedexND = true;
    // Starting defaults are kind "A", no group and model "0". They give way to the note's own
    // tariff only when it has a model, and then all three are replaced together, so kind, group
    // and model never come from different sources.
    contexto.TipoTarifaPadraoND = QStringLiteral("A");
    contexto.GrupoTarifaPadraoND.clear();
    contexto.ModeloTarifaPadraoND = QStringLiteral("0");
    const QString tipo = campoCiclo(nd, "TIPO_TABELA");
    const QString grupo = CampoGrupoTarifa(nd);
    const QString modelo = CampoModeloTarifa(nd);
    nota.TarifaPagador.TipoTabelaMantido = tipo;
    nota.TarifaPagador.GrupoTarifaMantido = grupo;
    nota.TarifaPagador.ModeloTarifaMantido = modelo;
    if (!modelo.isEmpty()) {
        contexto.TipoTarifaPadraoND = tipo;
        contexto.GrupoTarifaPadraoND = grupo;
        contexto.ModeloTarifaPadraoND = modelo;
    }
    contexto.ServicosOferecidosND.clear();
    nota.ModoAutomatico = false;
    gravacao.UltimaColetaND.clear();

    // A refusal returns before AlteraND, so the document does not enter edit, although the context
    // above has already been set from this note.
    if (mostraRecusa(RecusaAlteracaoND(nota)))
        return false;
    // Status "A" gets this far when RecusaAlteracaoND lets it pass, for instance for a sector not
    // starting with "O". It only warns, and silent mode skips the warning without stopping the
    // change.
    if (campoCiclo(nd, "STATUS") == QLatin1String("A") && !nota.ModoSilencioso) {
        MensagemSistema(nullptr, QStringLiteral("Atenção!!!\rHaverá divergência de valores no Relatório de Cargas\r"
                                                "caso seja alterado o valor declarado desta ND!"),
                        MB_ICONWARNING);
    }
    // Both surcharge fields are read before the payer's tariff look-up, which may replace them.
    // The model is kept as a raw value rather than text, so a null is not turned into an empty
    // string.
    const QString grupoGeneralidade = campoCiclo(nd, "SIG_GRUPOGENERALIDADE");
    const korv::db::Variant modeloGeneralidade = nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).value();
    contexto.TipoTarifaGeneralidadeND.clear();
    nota.VerificaInadimplencia = QStringLiteral("S");
    nota.PagadorInadimplente = false;
    gravacao.AvisoInadimplentePendente = false;
    gravacao.DataHoraRealizacaoColeta.clear();
    nota.TarifaPagador.UsaTarifaAlternativa = false;
    nota.PerguntaRedespachoSedex = QStringLiteral("S");
    // The total is taken before editing starts, while the field still holds the amount from before
    // the change; a null total is kept as zero.
    gravacao.TotalMantido = MoedaCampoND(nd, "VALOR_TOT_FRETE_ND");
    nota.AlteraND();

    if (campoCiclo(nd, "PREEMISSAO") == QLatin1String("S")) {
        if (!nota.ModoSilencioso) {
            MensagemSistema(nullptr, QStringLiteral("Esta ND foi Pré-Emitida. Favor verificar e alterar todos os dados "
                                                    "necessários para sua emissão."),
                            MB_ICONINFORMATION);
        }
        // This guard lasts only for the block, so its suspension is over before the messages and
        // the payer's tariff look-up below. Silent mode drops the notice above but still makes
        // these writes.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        nd.fieldByName(QStringLiteral("PREEMISSAO")).setAsString(QStringLiteral("N"));
        nd.fieldByName(QStringLiteral("OPERADOR")).setAsString(UsuarioLogado.left(10));
        if (!EhFaturista(false))
            nd.fieldByName(QStringLiteral("TARIFA_CALC")).setAsString(QStringLiteral("S"));
    }
    if (gravacao.mensagensAlteracao) {
        for (const QString& mensagem : gravacao.mensagensAlteracao(nota)) {
            if (!mensagem.trimmed().isEmpty())
                MensagemSistema(nullptr, mensagem, MB_ICONINFORMATION);
        }
    }
    DefineTarifaPagadorND(nota);
    BuscaTipoTarifaGeneralidade(contexto, nota.Conexao(), nd);
    // The payer's tariff may have rewritten them: the note keeps its own tariff and surcharge set.
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    // A note without a tariff kind keeps whatever the payer's look-up gave it. An empty model
    // becomes 0 through toInt.
    if (!tipo.isEmpty())
        AtribuiTarifaND(contexto, nd, tipo, modelo.toInt(), grupo);
    nd.fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).setAsString(grupoGeneralidade);
    nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).setValue(modeloGeneralidade);
    return true;
}

// Stricter than the check for a change: ModoDebug lifts nothing here, and the sector plays no
// part. The specific statuses come before the general test, so that a cancelled note or one in an
// AWB gets its own message and any other status except "L" falls to the last one.
RecusaCicloND RecusaEstornoND(const TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString status = campoCiclo(nd, "STATUS");
    if (!campoCiclo(nd, "EXT_COD_FATURA").isEmpty())
        return {QStringLiteral("Impossível Extornar. A Nota de Despacho está Faturada.") + textoFatura(nd), MB_ICONWARNING};
    if (status == QLatin1String("C"))
        return {QStringLiteral("Impossível Extornar. Nota de Despacho já Cancelada."), MB_ICONWARNING};
    if (status == QLatin1String("A"))
        return {QStringLiteral("Impossível Extornar. Nota de Despacho consta em AWB."), MB_ICONWARNING};
    if (campoCiclo(nd, "CORTESIA") == QLatin1String("S"))
        return {QStringLiteral("Impossível Extornar. A Nota de Despacho é uma Cortesia."), MB_ICONWARNING};
    if (status != QLatin1String("L"))
        return {QStringLiteral("Impossível Extornar. A Nota de Despacho não esta liberada."), MB_ICONWARNING};
    return {};
}

// Reverses a note by marking it cancelled and saving it at once. Confirmation, reason and
// authorization must all be given, and an absent callback counts as a refusal, so a caller that
// installs none of them cannot reverse a note.
bool EstornaND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (!nota.Aberta() || nd.isEmpty() || mostraRecusa(RecusaEstornoND(nota)))
        return false;
    GravacaoND& gravacao = nota.Gravacao;
    if (!gravacao.pergunta || !gravacao.pergunta(QStringLiteral("- Confirma Extorno ?")))
        return false;
    nota.Acao = QStringLiteral("A");
    nota.AlteraND();
    const std::optional<MotivoND> motivo = gravacao.motivo ? gravacao.motivo(TipoMotivoEstorno) : std::nullopt;
    if (!motivo)
        return false;
    const std::optional<AutorizacaoND> autorizacao =
        gravacao.autoriza ? gravacao.autoriza(QStringLiteral("Autoriza Extorno"), motivo->observacao.left(60), 60)
                          : std::nullopt;
    if (!autorizacao || autorizacao->usuario.trimmed().isEmpty())
        return false;
    {
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        nd.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("C"));
        nd.fieldByName(QStringLiteral("CANCEL_USUA")).setAsString(autorizacao->usuario.left(10));
        // Reason and justification share 60 characters, with the reason first: a reason of 50
        // characters leaves room for the space and 9 characters of justification.
        nd.fieldByName(QStringLiteral("CANCEL_MOTIVO"))
            .setAsString((motivo->texto + QLatin1Char(' ') + autorizacao->justificativa).left(60));
    }
    // The reversed note is a complete save: its header and completion mark go together.
    korv::db::Transaction transacao(nota.Conexao());
    // The version check, the save and the completion mark share one transaction, with the check
    // first so that the procedure does not run on a note that fails it.
    nota.ConfereVersaoND();
    korv::db::StoredProc stored(&nota.Conexao(), QStringLiteral("STORED_IAE_NOTA_DESPACHO"));
    PreencheStoredND(stored, nd, QStringLiteral("A"), nota.VersaoND());
    stored.execute();
    const QString grupo = stored.parameters().byName(QStringLiteral("@RETORNAGRUPO")).asString();
    const QString numero = stored.parameters().byName(QStringLiteral("@RETORNANUMERO_ND")).asString();
    nota.Conexao().execute(QStringLiteral("select dbo.stored_iae_nota_despacho_transacao(:g, :n, 'OK')"),
                           {grupo.toInt(), numero.toInt()});
    transacao.commit();
    // Reloads by the group and number the procedure returned, so the document shows the stored
    // note instead of the edited copy.
    nota.CarregaND(grupo, numero);
    return true;
}

// Sets the issue date from text in the form dd/MM/yyyy hh:mm. Sectors starting with "D" or "F"
// skip both limits; for the others the date may not be after `hoje` nor more than 30 days before
// it. With `hoje` at 31/03, 01/03 is 30 days back and accepted, while the day before it is
// refused. Only dates are compared, so a later hour on the same day passes.
RecusaCicloND DefineDataEmissaoND(TNotaDespacho& nota, const QString& texto, const QDate& hoje)
{
    const QDateTime emissao = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!emissao.isValid())
        return {QStringLiteral("Informe a data de emissão,"), MB_ICONINFORMATION};
    if (!SetorUsuario.startsWith(QLatin1Char('D')) && !SetorUsuario.startsWith(QLatin1Char('F'))) {
        if (emissao.date() > hoje)
            return {QStringLiteral("A data de emissão informada é superior à data atual."), MB_ICONERROR};
        if (emissao.date().daysTo(hoje) > 30)
            return {QStringLiteral("A data de emissão informada é inferior à data atual em mais de 30 dias."), MB_ICONERROR};
    }
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO")).setValue(emissao);
    return {};
}

// Empties the parties, goods and pick-up data of the note and puts back the starting choices. The
// rules are not suspended here, and CIF_FOB is set to "C", whereas IncluiND leaves it empty.
void LimpaNovaND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    for (const char* campo : {"EMBALAGEM", "CONTEUDO", "COD_COLETA", "REM_COD_CNPJ_CPF", "REM_NOME", "REM_SIGLAAEREA",
                              "REM_ENDERECO", "REM_FONE", "REM_ESTADO", "REM_CIDADE", "REM_BAIRRO", "REM_CEP",
                              "DEST_COD_CNPJ_CPF", "DEST_NOME", "DEST_SIGLAAEREA", "DEST_ENDERECO", "DEST_FONE",
                              "DEST_ESTADO", "DEST_CIDADE", "DEST_BAIRRO", "DEST_CEP", "TER_COD_CNPJ_CPF", "TER_INSEST",
                              "TER_NOME", "COD_GRUPOEMPRESA_COLETA", "EXT_COD_CTRC"})
        nd.fieldByName(QLatin1String(campo)).clear();
    nd.fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
    nd.fieldByName(QStringLiteral("AVISTA")).setAsString(QStringLiteral("N"));
    nd.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(QStringLiteral("A"));
}

// Changes the company group of a note still being entered. A saved note or an unknown group code
// returns false before anything is written.
bool DefineGrupoNovaND(TNotaDespacho& nota, int codigo)
{
    if (!nota.Inserindo())
        return false;
    const korv::db::Variant sigla = nota.Conexao().queryValue(
        QStringLiteral("select sigla from dbo.grupoempresa where codigo = :codigo"), {codigo});
    if (korv::db::isNullValue(sigla))
        return false;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // The same group chosen again keeps the number it has.
    const bool mesmoGrupo = !nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).isNull() &&
                            nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger() == codigo;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(codigo);
    nd.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).setAsString(sigla.toString());
    // Numbering is skipped only when the group is the same and its number came from a series,
    // since running it again would replace that number. The same group without a series number
    // still goes through, so a group with its own series gets one.
    if (!mesmoGrupo || !nota.Gravacao.NumeroDaSerieND)
        numeraNovaND(nota, codigo);
    return true;
}

// Abandons the entry or change. The cubage reservation is released first, while the note is still
// in edit; afterwards the note left in the dataset is loaded again, or the document closed when
// there is none.
void CancelaNDCiclo(TNotaDespacho& nota)
{
    GravacaoND& gravacao = nota.Gravacao;
    LiberaReservaCubagemND(nota);
    gravacao.UltimaColetaND.clear();
    nota.PagadorInadimplente = false;
    gravacao.AvisoInadimplentePendente = false;
    gravacao.DataHoraRealizacaoColeta.clear();
    gravacao.TotalMantido = korv::db::Currency();
    nota.CancelaND();
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (nota.Aberta() && !nd.isEmpty())
        nota.CarregaND(campoCiclo(nd, "COD_GRUPOEMPRESA"), campoCiclo(nd, "NUMERO_ND"));
    else
        nota.FechaND();
    nota.DefineCalculada(true);
}

// Lets a note go on for a payer in arrears once someone authorizes it. The check is switched off
// before asking; without a named authorizer the whole entry is cancelled through CancelaNDCiclo,
// and the check stays off until IncluiND or AlteraNDCiclo sets it to "S" again.
bool LiberaInadimplenteND(TNotaDespacho& nota)
{
    GravacaoND& gravacao = nota.Gravacao;
    nota.VerificaInadimplencia = QStringLiteral("N");
    nota.PagadorInadimplente = false;
    const std::optional<AutorizacaoND> autorizacao =
        gravacao.autoriza ? gravacao.autoriza(QStringLiteral("Autoriza Inadimplente"), QString(), 255) : std::nullopt;
    if (!autorizacao || autorizacao->usuario.trimmed().isEmpty()) {
        CancelaNDCiclo(nota);
        return false;
    }
    Dataset& nd = *nota.Qry_NotaDespacho;
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    nd.fieldByName(QStringLiteral("USUA_AUTORIZA_EMI")).setAsString(autorizacao->usuario.left(10));
    nd.fieldByName(QStringLiteral("DH_AUTORIZA_EMI")).setValue(QDateTime::currentDateTime());
    nd.fieldByName(QStringLiteral("OBS_AUTORIZA_EMI")).setAsString(autorizacao->justificativa.left(255));
    // Set only after an authorization has been recorded on the note; starting, changing or
    // cancelling a note clears it.
    gravacao.AvisoInadimplentePendente = true;
    return true;
}
