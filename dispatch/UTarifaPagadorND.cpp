/*
 * Resolves the tariff of whoever pays the freight, as CIF_FOB tells, and writes its groups and
 * models into the ND. DefineTarifaPagadorND rebuilds the tariff kinds open to the payer, settles
 * the selected one and then calls CarregaTarifaPagadorND, which empties the tariff fields and
 * refills them through the sender branch or the recipient and third-party branch. One stored
 * procedure answers with the payer's groups, another with the model of a group. What later steps
 * need stays in TarifaPagador and in the freight context, so the selected kind has to be settled
 * before the surcharge and the kind's group are written.
 */
#include "dispatch/UTarifaPagadorND.h"

#include <QScopeGuard>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// The group code that stands for no tariff of a kind. It is compared as text, so "0" or an empty
// group does not count as missing.
const QString kSemTarifa = QStringLiteral("000");
const QString kNao = QStringLiteral("NÃO");

// An absent field, a null and a blank text all come back empty, so callers test isEmpty() alone.
QString textoND(const Dataset& nd, const QString& campo)
{
    const korv::db::Field* field = nd.findField(campo);
    return field && !field->isNull() ? field->asString().trimmed() : QString();
}

// An empty value is stored as null, the counterpart of textoND reading null as empty.
void escreveTexto(Dataset& nd, const QString& campo, const QString& valor)
{
    if (valor.isEmpty())
        nd.fieldByName(campo).clear();
    else
        nd.fieldByName(campo).setAsString(valor);
}

// The surcharge set of the payer's surcharge group for the selected kind.
void escreveGeneralidade(TNotaDespacho& documento, const TarifaClienteND& tarifa)
{
    Dataset& nd = *documento.Qry_NotaDespacho;
    escreveTexto(nd, QStringLiteral("SIG_GRUPOGENERALIDADE"), tarifa.generalidade);
    // The surcharge model depends on the selected kind as well as on the group, so
    // Escolha.selecionado must already be final here.
    const ModeloTarifaND modelo = ConsultaModeloTarifaND(documento.Conexao(), QStringLiteral("G"), tarifa.generalidade,
                                                         documento.Contexto().Escolha.selecionado);
    // With no model found, an ND being inserted loses its surcharge model, while one being edited
    // keeps what the field holds at this point.
    if (modelo.existe)
        nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).setValue(modelo.sequencia);
    else if (documento.Inserindo())
        nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).clear();
}

enum class RamoPagador { Remetente, Destinatario, Terceiro };

QString remetenteOuDestinatario(RamoPagador ramo)
{
    return ramo == RamoPagador::Remetente ? QStringLiteral("REM_COD_CNPJ_CPF") : QStringLiteral("DEST_COD_CNPJ_CPF");
}

// Warns that the payer has the standard tariff, at most once for the same kind, CIF_FOB and
// document in a row. It needs AvisaTarifaPadrao at "S" and does nothing for a third-party payer.
void avisaTarifaPadrao(TNotaDespacho& documento, RamoPagador ramo, const QString& tipo)
{
    EstadoTarifaPagadorND& estado = documento.TarifaPagador;
    if (ramo == RamoPagador::Terceiro || estado.AvisaTarifaPadrao != QLatin1String("S"))
        return;
    const Dataset& nd = *documento.Qry_NotaDespacho;
    const QString pagador = tipo + QLatin1Char('|') + textoND(nd, QStringLiteral("CIF_FOB")) + QLatin1Char('|') +
                            textoND(nd, remetenteOuDestinatario(ramo));
    // The request is used up even when this payer was already warned about, so a later call stays
    // quiet until something sets it to "S" again.
    estado.AvisaTarifaPadrao = QStringLiteral("N");
    if (pagador == estado.PagadorAvisadoTarifaPadrao)
        return;
    estado.PagadorAvisadoTarifaPadrao = pagador;
    const QString comChave = MensagemTarifaPadraoND() + QStringLiteral(" ND") +
                             textoND(nd, QStringLiteral("COD_GRUPOEMPRESA")) + QLatin1Char('-') +
                             textoND(nd, QStringLiteral("NUMERO_ND"));
    const bool aerea = tipo == QLatin1String("A");
    const bool remetente = ramo == RamoPagador::Remetente;
    // In silent mode no box opens and the text is kept instead. It is the plain message for sender
    // with air or recipient with road, and the one ending in company group and ND number for
    // sender with road or recipient with air.
    if (ModoSilencioso)
        UltimaMensagemSilenciada = remetente == aerea ? MensagemTarifaPadraoND() : comChave;
    else
        MensagemSistema(nullptr, MensagemTarifaPadraoND(), remetente ? MB_ICONINFORMATION : MB_ICONWARNING);
}

// The group and model of the selected kind, from the payer's answer.
void escreveTarifaDoTipo(TNotaDespacho& documento, const TarifaClienteND& tarifa, RamoPagador ramo)
{
    Dataset& nd = *documento.Qry_NotaDespacho;
    const QString tipo = textoND(nd, QStringLiteral("TIPO_TABELA"));
    const TipoTarifaND* definicao = TipoTarifaPorLetra(tipo);
    // A letter with no definition, an empty one included, leaves the group and model fields as
    // they are.
    if (!definicao)
        return;
    const EstadoTarifaPagadorND& estado = documento.TarifaPagador;
    const QString grupoSaida = tarifa.grupoDoTipo(tipo);
    const bool alternativa = tipo == QLatin1String("A") && estado.UsaTarifaAlternativa;
    escreveTexto(nd, QLatin1String(definicao->campoGrupo), alternativa ? estado.GrupoAlternativoPagador : grupoSaida);
    // With the alternative tariff on air, the group field takes GrupoAlternativoPagador in either
    // branch, but the model is looked up by that group for the sender alone; the other payers'
    // model comes from their own air group.
    const QString grupoModelo =
        alternativa && ramo == RamoPagador::Remetente ? estado.GrupoAlternativoPagador : grupoSaida;
    const ModeloTarifaND modelo = ConsultaModeloTarifaND(documento.Conexao(), tipo, grupoModelo);
    // Without a model, the model field and PadraoCubagemND are not touched, which is why
    // CarregaTarifaPagadorND empties them beforehand.
    if (modelo.existe) {
        nd.fieldByName(QLatin1String(definicao->campoModelo)).setValue(modelo.sequencia);
        documento.Contexto().PadraoCubagemND = modelo.padraoCubagem;
    }
    // The test looks at the payer's own group, not at the alternative one that may have just been
    // written.
    if ((tipo == QLatin1String("A") || tipo == QLatin1String("R")) && grupoSaida == QLatin1String("PAD"))
        avisaTarifaPadrao(documento, ramo, tipo);
}

// GrupoAlternativoCliente is the alternative group exactly as answered, whereas
// GrupoAlternativoPagador is the group chosen for use and may be the air group.
void guardaGruposPagador(EstadoTarifaPagadorND& estado, const TarifaClienteND& tarifa)
{
    estado.GrupoAereoPagador = tarifa.aerea;
    estado.GrupoRodoviarioPagador = tarifa.rodoviaria;
    estado.GrupoAlternativoCliente = tarifa.alternativa;
}

// Remembers the flag of the query so that DefineTarifaPagadorND can repeat it with the same one,
// and takes the cubage factor requirement from the same answer.
TarifaClienteND consulta(TNotaDespacho& documento, const QString& cnpj, const QString& fobDirigido)
{
    documento.TarifaPagador.UltimoFobDirigido = fobDirigido;
    TarifaClienteND tarifa = ConsultaTarifaClienteND(documento.Conexao(), cnpj, fobDirigido);
    documento.Contexto().ExigeFatorCubagemND = tarifa.exigeFatorCubagem;
    return tarifa;
}

void ramoRemetente(TNotaDespacho& documento)
{
    Dataset& nd = *documento.Qry_NotaDespacho;
    ContextoFreteND& contexto = documento.Contexto();
    EstadoTarifaPagadorND& estado = documento.TarifaPagador;
    contexto.FobDirigidoND = QStringLiteral("N");
    const TarifaClienteND tarifa =
        consulta(documento, textoND(nd, QStringLiteral("REM_COD_CNPJ_CPF")), QStringLiteral("N"));
    // Set before escreveTarifaDoTipo, which reads it. An air group of "120" is taken itself; with
    // "000" the payer's alternative group takes its place. This happens even when the answer turns
    // out to hold no tariff.
    estado.GrupoAlternativoPagador = tarifa.aerea != kSemTarifa ? tarifa.aerea : tarifa.alternativa;
    guardaGruposPagador(estado, tarifa);
    // Nothing is written in this case, so the fields stay as the caller left them.
    if (tarifa.semTarifa())
        return;
    escreveGeneralidade(documento, tarifa);
    escreveTarifaDoTipo(documento, tarifa, RamoPagador::Remetente);
}

// Prices by the recipient or third party, unless the sender has directed FOB and it applies to
// that party; then the sender's tariff is used and FobDirigidoND becomes "S".
void ramoDestinatarioOuTerceiro(TNotaDespacho& documento, RamoPagador ramo)
{
    Dataset& nd = *documento.Qry_NotaDespacho;
    ContextoFreteND& contexto = documento.Contexto();
    const QString parte = textoND(nd, ramo == RamoPagador::Destinatario ? QStringLiteral("DEST_COD_CNPJ_CPF")
                                                                         : QStringLiteral("TER_COD_CNPJ_CPF"));
    const QString remetente = textoND(nd, QStringLiteral("REM_COD_CNPJ_CPF"));
    // Back to "N" first, so an "S" from an earlier payer does not survive when one of the
    // conditions below fails.
    contexto.FobDirigidoND = QStringLiteral("N");
    TarifaClienteND tarifa;
    if (!remetente.isEmpty() && RemetenteFobDirigidoND(documento.Conexao(), remetente) &&
        VerificaFobDirigido(contexto, documento.Conexao(), parte)) {
        contexto.FobDirigidoND = QStringLiteral("S");
        korv::db::Field& declaracao = nd.fieldByName(QStringLiteral("DECLARACAO"));
        // A null declaration gets no note. The result is cut at 250 characters: a declaration of
        // 240 keeps just " REMETENTE" of the note.
        if (!declaracao.isNull())
            declaracao.setAsString((declaracao.asString() + QStringLiteral(" REMETENTE COM FOB DIRIGIDO.")).left(250));
        tarifa = consulta(documento, remetente, QStringLiteral("S"));
        if (documento.SaidasCidadesND)
            documento.SaidasCidadesND(documento);
    } else {
        tarifa = consulta(documento, parte, QStringLiteral("N"));
    }
    if (!tarifa.semTarifa()) {
        guardaGruposPagador(documento.TarifaPagador, tarifa);
        // The groups come from the sender here, so all four kinds are written, not just the
        // selected one. escreveTarifaDoTipo then writes the selected kind's group again together
        // with its model.
        if (contexto.FobDirigidoND == QLatin1String("S")) {
            escreveTexto(nd, QStringLiteral("SIG_GRUPOAEREA"), tarifa.aerea);
            escreveTexto(nd, QStringLiteral("SIG_GRUPORODOVIARIO"), tarifa.rodoviaria);
            escreveTexto(nd, QStringLiteral("SIG_GRUPOCORREIO"), tarifa.correio);
            escreveTexto(nd, QStringLiteral("SIG_GRUPOEXPRESSA"), tarifa.expressa);
        }
        escreveGeneralidade(documento, tarifa);
    }
    // Unlike in the sender branch, this runs even when the answer says there is no tariff.
    escreveTarifaDoTipo(documento, tarifa, ramo);
}

// The fields the resolution empties before it writes the payer's tariff.
const QStringList kCamposTarifa = {"SIG_GRUPOGENERALIDADE", "MOD_GENERALIDADE", "SIG_GRUPOAEREA",   "MOD_AEREA",
                                   "SIG_GRUPORODOVIARIO",   "MOD_RODOVIARIO",   "SIG_GRUPOCORREIO", "MOD_CORREIO",
                                   "SIG_GRUPOEXPRESSA",     "MOD_EXPRESSA"};

// Tells the special table groups apart from ordinary ones. comEDR decides whether EDR counts: it
// does when choosing the payer's group, but not when looking up the surcharge model.
bool grupoTabelaEspecial(const QString& grupo, bool comEDR)
{
    return grupo == QLatin1String("PAC") || grupo == QLatin1String("PPE") || (comEDR && grupo == QLatin1String("EDR"));
}

}  // namespace

// An unknown letter gives an empty text, which differs from the "000" of a kind without tariff.
QString TarifaClienteND::grupoDoTipo(const QString& tipo) const
{
    if (tipo == QLatin1String("A"))
        return aerea;
    if (tipo == QLatin1String("R"))
        return rodoviaria;
    if (tipo == QLatin1String("C"))
        return correio;
    if (tipo == QLatin1String("E"))
        return expressa;
    return {};
}

// Goes by the procedure's overall answer; single groups may still be "000" when this is false.
bool TarifaClienteND::semTarifa() const
{
    return retorna == kNao;
}

QString MensagemTarifaPadraoND()
{
    return QStringLiteral("A tarifa do pagador é a Padrão. Verifique se a escolha do pagador está correta.");
}

// The group codes are kept as answered, without trimming, and are later compared exactly with
// codes such as "000" and "PAD".
TarifaClienteND ConsultaTarifaClienteND(korv::db::Connection& conexao, const QString& cnpj, const QString& fobDirigido)
{
    Dataset consulta(&conexao, QStringLiteral("select * from dbo.stored_fk_cliente_tarifa_novo(:cnpj, :fob)"));
    consulta.setParamValues({cnpj.trimmed(), fobDirigido});
    consulta.open();
    TarifaClienteND tarifa;
    tarifa.retorna = consulta.fieldByName(QStringLiteral("RETORNA")).asString();
    tarifa.aerea = consulta.fieldByName(QStringLiteral("RETSIG_GRUPOAEREA")).asString();
    tarifa.rodoviaria = consulta.fieldByName(QStringLiteral("RETSIG_GRUPORODOVIARIO")).asString();
    tarifa.correio = consulta.fieldByName(QStringLiteral("RETSIG_GRUPOCORREIO")).asString();
    tarifa.expressa = consulta.fieldByName(QStringLiteral("RETSIG_GRUPOEXPRESSA")).asString();
    tarifa.generalidade = consulta.fieldByName(QStringLiteral("RETSIG_GRUPOGENERALIDADE")).asString();
    tarifa.alternativa = consulta.fieldByName(QStringLiteral("RETSIG_GRUPOALTERNATIVA")).asString();
    tarifa.exigeFatorCubagem = consulta.fieldByName(QStringLiteral("EXIGE_FATOR_CUBAGEM")).asBoolean();
    return tarifa;
}

ModeloTarifaND ConsultaModeloTarifaND(korv::db::Connection& conexao, const QString& tabela, const QString& grupo,
                                      const QString& tipoTarifa)
{
    Dataset consulta(&conexao, QStringLiteral("select * from dbo.stored_fk_tarifa_check(:tipo, :grupo, :tipo_tarifa)"));
    consulta.setParamValues({tabela, grupo.trimmed(), tipoTarifa});
    consulta.open();
    ModeloTarifaND modelo;
    // Any answer other than NÃO counts as found, an empty one included.
    modelo.existe = consulta.fieldByName(QStringLiteral("RETORNA")).asString() != kNao;
    modelo.sequencia = consulta.fieldByName(QStringLiteral("RETSEQUENCIA")).value();
    const korv::db::Field& padrao = consulta.fieldByName(QStringLiteral("RETPADRAOCUBAGEM"));
    modelo.padraoCubagem = padrao.isNull() ? QString() : padrao.asString();
    return modelo;
}

bool RemetenteFobDirigidoND(korv::db::Connection& conexao, const QString& cnpj)
{
    return conexao
               .queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente_tarifa_fob(:cnpj)"), {cnpj.trimmed()})
               .toString() == QLatin1String("SIM");
}

// Selects a kind without setting off the rules tied to a change of it. If the ND is in edit and
// the letter is not offered, the first offered kind is selected and written instead: with A and R
// on offer, asking for C gives A.
void PosicionaTipoTabelaND(TNotaDespacho& documento, const QString& letra)
{
    EscolhaTarifaND& escolha = documento.Contexto().Escolha;
    Dataset& nd = *documento.Qry_NotaDespacho;
    TNotaDespacho::RegrasSuspensas suspensas(documento);
    if (escolha.valores.contains(letra)) {
        escolha.selecionado = letra;
        if (documento.EmEdicao())
            escreveTexto(nd, QStringLiteral("TIPO_TABELA"), letra);
    } else if (documento.EmEdicao()) {
        escolha.selecionado = escolha.valores.value(0);
        escreveTexto(nd, QStringLiteral("TIPO_TABELA"), escolha.selecionado);
    } else {
        SelecionaTipoTabelaND(documento.Contexto(), letra);
    }
}

void DefineTarifaPagadorND(TNotaDespacho& documento)
{
    if (!documento.Aberta())
        return;
    Dataset& nd = *documento.Qry_NotaDespacho;
    ContextoFreteND& contexto = documento.Contexto();
    EstadoTarifaPagadorND& estado = documento.TarifaPagador;
    // Rebuilding the choice is not a change of tariff kind.
    TNotaDespacho::RegrasSuspensas suspensas(documento);
    EscolhaTarifaND& escolha = contexto.Escolha;
    // itens and valores run in parallel, caption and letter at the same index, so whatever is
    // removed from one must go from the other.
    escolha.itens.clear();
    escolha.valores.clear();
    for (const TipoTarifaND& tipo : TiposTarifaND()) {
        escolha.itens << QString::fromUtf8(tipo.item);
        escolha.valores << QLatin1String(tipo.letra);
    }

    const QString pagador = textoND(nd, QStringLiteral("CIF_FOB"));
    QString cnpj;
    // Under directed FOB the sender's tariff applies although the recipient pays, so the sender is
    // the one to ask about.
    if (pagador == QLatin1String("C") || (pagador == QLatin1String("F") && contexto.FobDirigidoND == QLatin1String("S")))
        cnpj = textoND(nd, QStringLiteral("REM_COD_CNPJ_CPF"));
    else if (pagador == QLatin1String("F"))
        cnpj = textoND(nd, QStringLiteral("DEST_COD_CNPJ_CPF"));
    else if (pagador == QLatin1String("T"))
        cnpj = textoND(nd, QStringLiteral("TER_COD_CNPJ_CPF"));
    const TarifaClienteND tarifa = consulta(documento, cnpj, estado.UltimoFobDirigido);

    const QString grupoAereoND = textoND(nd, QStringLiteral("SIG_GRUPOAEREA"));
    // Three outcomes for air. With "120" and an ordinary group on the ND, "120" is the payer's
    // group. With "120" and PAC, PPE or EDR on the ND, or with "000" while the alternative tariff
    // is in use, the alternative group is taken. With "000" and no alternative tariff, air leaves
    // the choice.
    if (tarifa.aerea != kSemTarifa && !grupoTabelaEspecial(grupoAereoND, true)) {
        estado.GrupoAlternativoPagador = tarifa.aerea;
    } else if (tarifa.aerea != kSemTarifa || estado.UsaTarifaAlternativa) {
        estado.GrupoAlternativoPagador = tarifa.alternativa;
        guardaGruposPagador(estado, tarifa);
        if (documento.EmEdicao()) {
            escreveTexto(nd, QStringLiteral("SIG_GRUPOGENERALIDADE"), estado.GrupoAlternativoPagador);
            if (grupoTabelaEspecial(grupoAereoND, false)) {
                const ModeloTarifaND modelo = ConsultaModeloTarifaND(documento.Conexao(), QStringLiteral("G"),
                                                                     estado.GrupoAlternativoPagador, QStringLiteral("A"));
                if (modelo.existe)
                    nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).setValue(modelo.sequencia);
                else if (documento.Inserindo())
                    nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).clear();
            }
        }
    } else {
        // The caption goes first because its index is looked up in valores, which must still hold
        // the letter.
        escolha.itens.removeAt(escolha.valores.indexOf(QStringLiteral("A")));
        escolha.valores.removeAll(QStringLiteral("A"));
    }
    for (const char* letra : {"R", "C", "E"}) {
        // Looked up afresh for each letter, since an earlier removal shifts the positions.
        const qsizetype indice = escolha.valores.indexOf(QLatin1String(letra));
        if (tarifa.grupoDoTipo(QLatin1String(letra)) == kSemTarifa && indice >= 0) {
            escolha.itens.removeAt(indice);
            escolha.valores.removeAt(indice);
        }
    }

    // The ND's own kind comes first, then the kind of the last saved ND, then the first one still
    // offered, which is an empty text when none is left.
    const QString tipoTabela = textoND(nd, QStringLiteral("TIPO_TABELA"));
    if (!tipoTabela.isEmpty()) {
        PosicionaTipoTabelaND(documento, tipoTabela);
    } else if (!documento.UltimaNDGravada.vazia && !documento.UltimaNDGravada.tipoTabela.isEmpty()) {
        PosicionaTipoTabelaND(documento, documento.UltimaNDGravada.tipoTabela);
    } else {
        escolha.selecionado = escolha.valores.value(0);
        if (documento.Inserindo())
            escreveTexto(nd, QStringLiteral("TIPO_TABELA"), escolha.selecionado);
    }
    AtualizaAbasTarifaND(contexto, nd);
    // Comes after the selection is settled, because the load writes that selection into
    // TIPO_TABELA and prices by it.
    CarregaTarifaPagadorND(documento);
    documento.AvisaEscolhaTarifa();
}

void CarregaTarifaPagadorND(TNotaDespacho& documento)
{
    if (documento.ModoAutomatico)
        return;
    Dataset& nd = *documento.Qry_NotaDespacho;
    ContextoFreteND& contexto = documento.Contexto();
    EstadoTarifaPagadorND& estado = documento.TarifaPagador;
    // Runs on each return below, early ones included, so the tabs and the choice follow the ND
    // even when nothing is reloaded. The automatic mode has already left by then and skips it.
    const auto mostraAbas = qScopeGuard([&] {
        if (nd.isActive())
            AtualizaAbasTarifaND(contexto, nd);
        documento.AvisaEscolhaTarifa();
    });
    // A reload happens on request: the flag must be "S" and is set to "N" further down, so a
    // second call in a row changes nothing.
    if (!documento.EmEdicao() || estado.RecarregaTarifaPagador != QLatin1String("S"))
        return;
    TNotaDespacho::RegrasSuspensas suspensas(documento);
    contexto.TipoTarifaPadraoND.clear();
    contexto.GrupoTarifaPadraoND.clear();
    contexto.ModeloTarifaPadraoND = QStringLiteral("0");
    EscolhaTarifaND& escolha = contexto.Escolha;
    if (escolha.selecionado.isEmpty() || !escolha.valores.contains(escolha.selecionado))
        escolha.selecionado = escolha.valores.value(0);
    escreveTexto(nd, QStringLiteral("TIPO_TABELA"), escolha.selecionado);
    estado.RecarregaTarifaPagador = QStringLiteral("N");
    // With directed FOB already in force, the groups and models on the ND are kept; the kind has
    // been written and the request used up by now.
    if (contexto.FobDirigidoND != QLatin1String("N"))
        return;

    if (!textoND(nd, QStringLiteral("TIPO_TABELA")).isEmpty()) {
        documento.MarcaNaoCalculada();
        // Emptied before the branches run, since these skip the fields they find no tariff or
        // model for; otherwise the previous payer's values would remain.
        for (const QString& campo : kCamposTarifa)
            nd.fieldByName(campo).clear();
        contexto.PadraoCubagemND.clear();
        if (documento.Inserindo())
            nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(0);
        // Sent once the old tariff is gone and before the new one is written, so a directly
        // connected receiver sees the emptied fields.
        emit documento.tarifaPagadorRecarregada();
    }
    const QString pagador = textoND(nd, QStringLiteral("CIF_FOB"));
    // A payer without a document, or a CIF_FOB other than C, F or T, enters no branch and the
    // fields stay as they are at this point.
    if (pagador == QLatin1String("C") && !textoND(nd, QStringLiteral("REM_COD_CNPJ_CPF")).isEmpty())
        ramoRemetente(documento);
    else if (pagador == QLatin1String("F") && !textoND(nd, QStringLiteral("DEST_COD_CNPJ_CPF")).isEmpty())
        ramoDestinatarioOuTerceiro(documento, RamoPagador::Destinatario);
    else if (pagador == QLatin1String("T") && !textoND(nd, QStringLiteral("TER_COD_CNPJ_CPF")).isEmpty())
        ramoDestinatarioOuTerceiro(documento, RamoPagador::Terceiro);
}
