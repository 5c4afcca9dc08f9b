/*
 * Runs what happens when the sender, recipient or third party of a dispatch note is entered,
 * changed, left or chosen in a dialog. An exit takes the tax id from the note, refreshes the
 * shared state in nota.Partes, looks the client up, copies its data into the party's columns and
 * finishes with the city exits and the payer's tariff. Sender and recipient share
 * consultaECopiaParte; the third party has a shorter path of its own. IniciaPartesNovaND or
 * IniciaPartesAlteracaoND has to set the starting state, because the exits compare the tax id with
 * the one the data were last filled for. Screen actions go through optional callbacks, so the
 * rules also run without a screen.
 */
#include "dispatch/UPartesND.h"

#include <optional>

#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaPagadorND.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// The address and register columns a party shares (prefix REM_ or DEST_).
const char* const kColunasEndereco[] = {"COD_CNPJ_CPF", "NOME", "SIGLAAEREA", "ENDERECO", "ENDERECO_NR",
                                        "ENDERECO_LOG", "ENDERECO_COMPL", "FONE", "BAIRRO", "CIDADE",
                                        "ESTADO", "CEP", "INSEST", "ID_PAB"};

// Gives the start of the party's column names: Remetente with "NOME" leads to REM_NOME.
QString prefixoParte(ParteND parte)
{
    switch (parte) {
    case ParteND::Remetente: return QStringLiteral("REM_");
    case ParteND::Destinatario: return QStringLiteral("DEST_");
    case ParteND::Terceiro: return QStringLiteral("TER_");
    }
    return {};
}

// The payer letter of the role.
QString letraParte(ParteND parte)
{
    // These letters are compared with CIF_FOB to find out whether the party is the payer.
    switch (parte) {
    case ParteND::Remetente: return QStringLiteral("C");
    case ParteND::Destinatario: return QStringLiteral("F");
    case ParteND::Terceiro: return QStringLiteral("T");
    }
    return {};
}

korv::db::Field& campoParte(Dataset& nd, ParteND parte, const char* membro)
{
    return nd.fieldByName(prefixoParte(parte) + QLatin1String(membro));
}

// A missing or null column gives empty text and the result is trimmed, so a tax id made of spaces
// counts as none.
QString textoParte(const Dataset& nd, ParteND parte, const char* membro)
{
    const korv::db::Field* field = nd.findField(prefixoParte(parte) + QLatin1String(membro));
    return field && !field->isNull() ? field->asString().trimmed() : QString();
}

QString cifFob(const Dataset& nd)
{
    return TextoCampoND(nd, "CIF_FOB");
}

void mensagemParte(TNotaDespacho& nota, const QString& texto, int icone)
{
    MensagemSistema(nota.Partes.Tela.JanelaMensagemND, texto, icone);
}

bool ndAberta(const TNotaDespacho& nota)
{
    return nota.Qry_NotaDespacho->isActive() && !nota.Qry_NotaDespacho->isEmpty();
}

// A client fact through the screen's shared reads when the note has them, else read now.
template <typename T, typename Le>
T fatoCliente(TNotaDespacho& nota, const QString& chave, Le le)
{
    // Without shared reads each call goes to the database. The key must name the kind of fact as
    // well as the client ("pab|", "bdu|", "servico|"), or two different facts would share one
    // entry.
    return nota.Partes.Leituras ? nota.Partes.Leituras->lembra<T>(chave, le) : T(le());
}

bool naListaParte(TNotaDespacho& nota, const QString& lista, const QString& cnpj)
{
    // The key uses the trimmed tax id, so the same client typed with extra spaces shares one
    // entry.
    return fatoCliente<bool>(nota, QStringLiteral("lista|%1|%2").arg(lista, cnpj.trimmed()),
                             [&] { return ClienteNaListaND(nota.Conexao(), lista, cnpj); });
}

void anulaColunas(Dataset& nd, ParteND parte, std::initializer_list<const char*> ignorar = {})
{
    // The names in `ignorar` are compared by content, not by pointer. Ignoring "COD_CNPJ_CPF"
    // clears 13 of the 14 columns. ID_PAB is among them, so a chosen outpost is lost unless the
    // caller saves it.
    for (const char* membro : kColunasEndereco) {
        if (std::find_if(ignorar.begin(), ignorar.end(), [membro](const char* c) { return qstrcmp(c, membro) == 0; }) ==
            ignorar.end())
            campoParte(nd, parte, membro).clear();
    }
}

// The client's data as the client-detail procedure answers it.
struct ClienteParteND {
    // While this is false the other members hold only their defaults and must not be copied to the
    // note.
    bool cadastrado = false;
    QString nome, endLog, endereco, endNr, endCompl, bairro, cidade, estado, cep, inscricao, localizacao;
    QStringList fones;  // the phones that are set, in order
    bool tarifaRemetente = false;
    bool recalculaConfrete = false;
    QString observacaoNd;
    bool pabAtivo = false;
    bool pabPorNf = false;
};

ClienteParteND consultaClienteParte(korv::db::Connection& conexao, const QString& cnpj, const korv::db::Variant& idPab)
{
    Dataset consulta(&conexao, QStringLiteral("select * from dbo.stored_fk_cliente_comp(:cnpj, :pab)"));
    consulta.setParamValues({cnpj, idPab});
    consulta.open();
    ClienteParteND cliente;
    auto texto = [&consulta](const char* coluna) {
        const korv::db::Field& field = consulta.fieldByName(QLatin1String(coluna));
        return field.isNull() ? QString() : field.asString();
    };
    // Only the answer "NÃO" means the client is unknown; another answer is read as a registered
    // client.
    cliente.cadastrado = texto("retorna") != QStringLiteral("NÃO");
    if (!cliente.cadastrado)
        return cliente;
    cliente.nome = texto("retnome");
    cliente.endLog = texto("retendlog");
    cliente.endereco = texto("retendereco");
    cliente.endNr = texto("retendnr");
    cliente.endCompl = texto("retendcompl");
    cliente.bairro = texto("retbairro");
    cliente.cidade = texto("retcidade");
    cliente.estado = texto("retestado");
    cliente.cep = texto("retcep");
    cliente.inscricao = texto("retinsc_estadual");
    cliente.localizacao = texto("retlocalizacao");
    for (const char* coluna : {"rettelefone1", "rettelefone2", "rettelefone3"}) {
        // Null phones are left out: with the first one null, the list starts with rettelefone2.
        // Whoever takes the first entry relies on this.
        if (!consulta.fieldByName(QLatin1String(coluna)).isNull())
            cliente.fones << texto(coluna);
    }
    cliente.tarifaRemetente = texto("rettarifa_remetente") == QLatin1String("S");
    cliente.recalculaConfrete = consulta.fieldByName(QStringLiteral("ret_recalc_nd_confrete")).asBoolean();
    cliente.observacaoNd = texto("ret_observacao_nd");
    cliente.pabAtivo = consulta.fieldByName(QStringLiteral("ret_pab_ativo")).asBoolean();
    cliente.pabPorNf = consulta.fieldByName(QStringLiteral("ret_pab_por_nf")).asBoolean();
    return cliente;
}

void defineTexto(korv::db::Field& field, const QString& valor)
{
    // Empty text becomes null, which the later isNull tests depend on. Other text is cut to the
    // column: with size 2, "ABC" is stored as "AB"; size 0 means no limit.
    if (valor.isEmpty())
        field.clear();
    else
        field.setAsString(valor.left(field.size() > 0 ? field.size() : valor.size()));
}

// Copies the registered client into the sender's or recipient's columns.
void copiaClienteParte(Dataset& nd, ParteND parte, const QString& cnpj, const ClienteParteND& cliente)
{
    // Empty client values are written as null, so nothing of a former party survives. Phone,
    // airport code and outpost are not written here; completaClienteParte adds the phone.
    defineTexto(campoParte(nd, parte, "COD_CNPJ_CPF"), cnpj);
    defineTexto(campoParte(nd, parte, "NOME"), cliente.nome);
    defineTexto(campoParte(nd, parte, "ENDERECO_LOG"), cliente.endLog);
    defineTexto(campoParte(nd, parte, "ENDERECO"), cliente.endereco);
    defineTexto(campoParte(nd, parte, "ENDERECO_NR"), cliente.endNr);
    defineTexto(campoParte(nd, parte, "ENDERECO_COMPL"), cliente.endCompl);
    defineTexto(campoParte(nd, parte, "BAIRRO"), cliente.bairro);
    defineTexto(campoParte(nd, parte, "CIDADE"), cliente.cidade);
    defineTexto(campoParte(nd, parte, "ESTADO"), cliente.estado);
    defineTexto(campoParte(nd, parte, "INSEST"), cliente.inscricao);
    defineTexto(campoParte(nd, parte, "CEP"), cliente.cep);
    // The location column exists on this path for the recipient only.
    if (parte == ParteND::Destinatario)
        defineTexto(nd.fieldByName(QStringLiteral("DEST_LOCALIZACAO")), cliente.localizacao);
}

// The issuer (sender) or the recipient of the stored note's NF-e, when the note has one.
struct ParteNFeND {
    QString cnpj, inscricao, nome, endLog, endereco, endNr, endCompl, bairro, cidade, estado, cep, fone;
};

std::optional<ParteNFeND> parteDaNFe(TNotaDespacho& nota, ParteND parte)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // A note without a number is not stored yet, so there is no NF-e to ask for.
    if (CampoVazioND(nd, "NUMERO_ND"))
        return std::nullopt;
    Dataset consulta(&nota.Conexao(), parte == ParteND::Remetente
                                          ? QStringLiteral("select * from dbo.getemitentenfe(:grp, :nd)")
                                          : QStringLiteral("select * from dbo.getdestinatarionfe(:grp, :nd)"));
    consulta.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    consulta.open();
    // A row without an access key is treated like no row: the caller then uses the client
    // register.
    if (consulta.isEmpty() || TextoCampoND(consulta, "ret_chaveacesso").isEmpty())
        return std::nullopt;
    const auto texto = [&consulta](const char* campo) { return TextoCampoND(consulta, campo); };
    // The values are matched to the members of ParteNFeND by position, so a change of order in the
    // struct must be repeated here.
    return ParteNFeND{texto("retcnpj"),      texto("retie"),     texto("retnome"),   texto("retendlog"),
                      texto("retendereco"),  texto("retendnr"),  texto("retendcompl"), texto("retbairro"),
                      texto("retcidade"),    texto("retestado"), texto("retcep"),    texto("retfone")};
}

// The party as its NF-e names it (the airport code and the location are the city exits' own).
void copiaNFeParte(Dataset& nd, ParteND parte, const ParteNFeND& nfe)
{
    // The tax id stored is the one the NF-e carries. The phone comes from the NF-e too, because
    // completaClienteParte is not run after this copy.
    defineTexto(campoParte(nd, parte, "COD_CNPJ_CPF"), nfe.cnpj);
    defineTexto(campoParte(nd, parte, "NOME"), nfe.nome);
    defineTexto(campoParte(nd, parte, "ENDERECO_LOG"), nfe.endLog);
    defineTexto(campoParte(nd, parte, "ENDERECO"), nfe.endereco);
    defineTexto(campoParte(nd, parte, "ENDERECO_NR"), nfe.endNr);
    defineTexto(campoParte(nd, parte, "ENDERECO_COMPL"), nfe.endCompl);
    defineTexto(campoParte(nd, parte, "BAIRRO"), nfe.bairro);
    defineTexto(campoParte(nd, parte, "CIDADE"), nfe.cidade);
    defineTexto(campoParte(nd, parte, "ESTADO"), nfe.estado);
    defineTexto(campoParte(nd, parte, "INSEST"), nfe.inscricao);
    defineTexto(campoParte(nd, parte, "CEP"), nfe.cep);
    defineTexto(campoParte(nd, parte, "FONE"), nfe.fone);
}

// After a copy from the register: the client's note for the ND and the first phone.
void completaClienteParte(Dataset& nd, ParteND parte, const ClienteParteND& cliente)
{
    // A client without such a text leaves the present one in place; otherwise it is replaced,
    // whichever party the client is.
    if (!cliente.observacaoNd.isEmpty())
        defineTexto(nd.fieldByName(QStringLiteral("OBS_DESTINARIO")), cliente.observacaoNd);
    korv::db::Field& fone = campoParte(nd, parte, "FONE");
    // Only a null phone is filled, so an imported or typed number is kept.
    if (fone.isNull() && !cliente.fones.isEmpty())
        defineTexto(fone, cliente.fones.first());
}

// Appends the signed-protocol note to OBSERVACAO, once: an ND already carrying it keeps one.
void anotaProtocoloAssinado(Dataset& nd)
{
    korv::db::Field& observacao = nd.fieldByName(QStringLiteral("OBSERVACAO"));
    const QString atual = observacao.isNull() ? QString() : observacao.asString();
    // The search uses the trimmed note, so a difference in the spaces around it does not cause a
    // second copy.
    if (!atual.contains(NotaProtocoloAssinado.trimmed()))
        defineTexto(observacao, atual + NotaProtocoloAssinado);
}

// The sender-tariff mark rule of a party whose client was found.
void aplicaMarcaTarifaRemetente(TNotaDespacho& nota, ParteND parte, bool marcado)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    EstadoPartesND& partes = nota.Partes;
    const QString cif = cifFob(nd);
    const QString letra = letraParte(parte);
    // The rule acts on a marked sender who does not pay yet, and on a marked recipient or third
    // party who does.
    const bool aplica = marcado && ((parte == ParteND::Remetente && cif != QLatin1String("C")) ||
                                    (parte == ParteND::Destinatario && cif == QLatin1String("F")) ||
                                    (parte == ParteND::Terceiro && cif == QLatin1String("T")));
    if (!aplica) {
        // Without action the mark is only recorded, and a mark held for another party is kept:
        // with a mark under "C", an unmarked recipient changes nothing, while an unmarked sender
        // resets it.
        if (!partes.MarcaTarifaRemetente || partes.LetraMarcaTarifa == letra) {
            partes.MarcaTarifaRemetente = marcado;
            partes.LetraMarcaTarifa = letra;
        }
        return;
    }
    switch (parte) {
    case ParteND::Remetente:
        mensagemParte(nota, QStringLiteral("Expedidor cadastrado como pagador!"), MB_ICONINFORMATION);
        // The payer changes here, in the middle of the exit, so code running afterwards has to
        // read CIF_FOB again rather than keep an earlier copy.
        nd.fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
        break;
    case ParteND::Destinatario:
        mensagemParte(nota, QStringLiteral("Destinatário não permitido como pagador de frete!"), MB_ICONINFORMATION);
        nd.fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("T"));
        // The letter is already "T" when the screen is asked to run its payer handling.
        if (partes.Tela.clicaPagador)
            partes.Tela.clicaPagador();
        break;
    case ParteND::Terceiro:
        // The letter stays "T"; SaidaTerceiroND sees the mark recorded below and empties the third
        // party's columns.
        mensagemParte(nota, QStringLiteral("Terceiro não permitido como pagador de frete!"), MB_ICONINFORMATION);
        break;
    }
    partes.MarcaTarifaRemetente = true;
    partes.LetraMarcaTarifa = letra;
}

// A client that recalculates by freight agreement, found as the paying party: pre-issued ND.
void marcaPreEmissaoParte(TNotaDespacho& nota, bool desabilitaCaixa)
{
    // In quotation mode PREEMISSAO is not touched, though the box may still be disabled.
    if (!nota.Contexto().ModoCotacaoND)
        nota.Qry_NotaDespacho->fieldByName(QStringLiteral("PREEMISSAO")).setAsString(QStringLiteral("S"));
    if (desabilitaCaixa)
        emit nota.preEmissaoHabilitada(false);
}

void saidasCidades(TNotaDespacho& nota)
{
    // The city exits are supplied from outside; a note without them skips this step.
    if (nota.SaidasCidadesND)
        nota.SaidasCidadesND(nota);
}

// Customer lists met by a sender or recipient with a tax id.
void aplicaListasParte(TNotaDespacho& nota, ParteND parte, const QString& cnpj)
{
    // The lists are checked before the client is looked up, so they also apply to a tax id that is
    // not registered.
    if (naListaParte(nota, RaizesAvisoHouseCtrc, cnpj)) {
        mensagemParte(nota, QStringLiteral("***ATENÇÃO***\rPara este cliente deve ser emitido o HOUSE ou o CTRC."),
                      MB_ICONINFORMATION);
    }
    if (naListaParte(nota, RaizesProtocoloAssinado, cnpj))
        anotaProtocoloAssinado(*nota.Qry_NotaDespacho);
    // The material type is asked for only when this party pays; the two lists above do not depend
    // on the payer.
    if (cifFob(*nota.Qry_NotaDespacho) == letraParte(parte) && naListaParte(nota, RaizesTipoMaterial, cnpj) &&
        nota.Partes.Tela.ExibeTipoMaterialND)
        nota.Partes.Tela.ExibeTipoMaterialND();
}

// The outposts of a sender or recipient with a tax id.
void trataPabParte(TNotaDespacho& nota, ParteND parte, const QString& cnpj)
{
    const bool remetente = parte == ParteND::Remetente;
    korv::db::Connection& conexao = nota.Conexao();
    // A client without an active PAB still goes to the choice, and EscolhePabParteND decides by
    // its own conditions whether to offer one.
    if (!fatoCliente<bool>(nota, QStringLiteral("pab|") + cnpj, [&] { return ClientePabAtivo(conexao, cnpj); })) {
        EscolhePabParteND(nota, cnpj, remetente);
        return;
    }
    const bool comBdu = fatoCliente<bool>(nota, QStringLiteral("bdu|") + cnpj, [&] {
        return !conexao
                    .queryValue(QStringLiteral("select 1 from dbo.cliente_pab where cod_cnpj_cpf = :cnpj limit 1"), {cnpj})
                    .isNull();
    });
    // With an active PAB and at least one row in cliente_pab there is something to choose from.
    // Only an active PAB without rows reaches the request to register one.
    if (comBdu) {
        EscolhePabParteND(nota, cnpj, remetente);
        return;
    }
    mensagemParte(nota,
                  QStringLiteral("Cliente está com PAB ativo e não possui BDU cadastrado. Por favor cadastre-o agora."),
                  MB_ICONINFORMATION);
    if (nota.Partes.Tela.cadastraPab)
        nota.Partes.Tela.cadastraPab(cnpj);
}

void exibeProjetoIdParte(TNotaDespacho& nota, ParteND parte, const QString& cnpj)
{
    // Shown only for a party that has a tax id and pays, and only if the screen offers the field.
    if (cnpj.isEmpty() || cifFob(*nota.Qry_NotaDespacho) != letraParte(parte) || !nota.Partes.Tela.exibeProjetoId)
        return;
    if (naListaParte(nota, RaizesProjetoId, cnpj))
        nota.Partes.Tela.exibeProjetoId(TextoCampoND(*nota.Qry_NotaDespacho, "OBS_DESTINARIO"));
}

// The register's copy of the party's client, after the remittance context it is read in. A note
// without an origin note reads the same copy for the same tax id and outpost: shared reads keep it.
ClienteParteND clienteDaParte(TNotaDespacho& nota, ParteND parte, const QString& cnpj)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // The third party does not come through here: anything but the sender is registered as "D".
    const QString tipoPessoa = parte == ParteND::Remetente ? QStringLiteral("R") : QStringLiteral("D");
    const korv::db::Variant idPab = campoParte(nd, parte, "ID_PAB").value();
    const auto le = [&] {
        // The status must be registered before the query, which is read in that context.
        RegistraStatusCargaND(nota, tipoPessoa);
        return consultaClienteParte(nota.Conexao(), cnpj, idPab);
    };
    // A note with an origin note skips the shared reads, because the origin is part of the context
    // and not of the key.
    if (!CampoVazioND(nd, "NUM_ND_ORIGEM"))
        return le();
    // The key holds everything the answer depends on: tax id, role, cargo status and outpost. For
    // tax id 123 as sender with outpost 7 it starts with "cliente|123|R|" and ends with "|7";
    // without an outpost the last part is empty.
    const QString chave = QStringLiteral("cliente|%1|%2|%3|%4")
                              .arg(cnpj, tipoPessoa, TextoCampoND(nd, "STATUS_CARGA"),
                                   idPab.isNull() ? QString() : QString::number(idPab.toInt()));
    if (!nota.Partes.Leituras)
        return le();
    if (const ClienteParteND* lido = nota.Partes.Leituras->acha<ClienteParteND>(chave))
        return *lido;
    // A tax id not in the register is asked again: the clerk may register it meanwhile.
    const ClienteParteND cliente = le();
    if (cliente.cadastrado)
        nota.Partes.Leituras->guarda(chave, cliente);
    return cliente;
}

// Returns a reference into the shared state, so the caller can assign the tax id through it.
QString& cnpjMantido(EstadoPartesND& partes, ParteND parte)
{
    switch (parte) {
    case ParteND::Remetente: return partes.CnpjRemetenteND;
    case ParteND::Destinatario: return partes.CnpjDestinatarioND;
    case ParteND::Terceiro: break;
    }
    return partes.CnpjTerceiroND;
}

// The frame the sender and recipient exits share, after their own first step: lists, outposts,
// the client lookup and the copy of the client. `mudou`: the tax id is not the one the party's
// data was filled for. False when the exit must stop (an invalid tax id).
bool consultaECopiaParte(TNotaDespacho& nota, ParteND parte, const QString& cnpj, bool mudou)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    EstadoPartesND& partes = nota.Partes;
    const bool remetente = parte == ParteND::Remetente;
    // Lists and outposts come before the lookup, and the order counts: an outpost chosen in
    // trataPabParte is stored in ID_PAB, which the lookup passes to the database.
    aplicaListasParte(nota, parte, cnpj);
    nota.Contexto().FobDirigidoND = QStringLiteral("N");
    trataPabParte(nota, parte, cnpj);
    const ClienteParteND cliente = clienteDaParte(nota, parte, cnpj);
    if (!cliente.cadastrado) {
        // The digits are checked only for a tax id the register does not know. An invalid one
        // stops the exit; a valid one only brings a warning and lets the name be typed.
        if (!ValidaCNPJCPFColeta(cnpj)) {
            if (!remetente)
                LimpaDadosParteND(nota, parte);
            mensagemParte(nota, QStringLiteral("CNPJ / CPF Inválido !!!."), MB_ICONWARNING);
            if (partes.Tela.focaParte)
                partes.Tela.focaParte(parte);
            // Both exits turn this into an Abort, so their remaining steps, the tariff included,
            // do not run.
            return false;
        }
        (remetente ? partes.RemetenteCadastrado : partes.DestinatarioCadastrado) = false;
        mensagemParte(nota, QStringLiteral("Cliente não Existe."), MB_ICONWARNING);
        // A party outside the register is completed by hand.
        if (partes.Tela.travaNome)
            partes.Tela.travaNome(parte, false);
        return true;
    }

    (remetente ? partes.RemetenteCadastrado : partes.DestinatarioCadastrado) = true;
    // Runs before the payer is tested below, because it may change CIF_FOB: a marked recipient
    // paying as "F" leaves it with "T" and no longer counts as the payer.
    aplicaMarcaTarifaRemetente(nota, parte, cliente.tarifaRemetente);
    const QString letra = letraParte(parte);
    if (partes.PreservaDadosPartes == 0) {
        // True only for an active PAB that is not chosen per NF. EscolhePabParteND reads it to
        // decide whether a choice is offered.
        if (cifFob(nd) == letra)
            partes.PagadorComPab = !cliente.pabPorNf && cliente.pabAtivo;
        // The data typed or corrected for the same client stays: only another client, or a party
        // without data, is filled from the register.
        const bool comNome = !CampoVazioND(nd, remetente ? "REM_NOME" : "DEST_NOME");
        // Example: data filled for client A and left again with A and a name changes nothing.
        // Leaving with B, or with A but without a name, fills the party.
        if (mudou || !comNome) {
            // A party already named on a note whose NF-e is known is taken from that NF-e.
            const std::optional<ParteNFeND> nfe = comNome ? parteDaNFe(nota, parte) : std::nullopt;
            // Notes whose OPERADOR is IMPORTAEDI keep the party data they came with; the register
            // then only completes them below.
            if (TextoCampoND(nd, "OPERADOR") != QLatin1String("IMPORTAEDI")) {
                // The outpost chosen a moment ago survives the clearing of the party.
                const korv::db::Variant pab = campoParte(nd, parte, "ID_PAB").value();
                // Clearing also empties ID_PAB, which is why it is saved before and written back
                // after the copy.
                LimpaDadosParteND(nota, parte);
                if (nfe)
                    copiaNFeParte(nd, parte, *nfe);
                else
                    copiaClienteParte(nd, parte, cnpj, cliente);
                campoParte(nd, parte, "ID_PAB").setValue(pab);
            }
            // With the party taken from its NF-e, the register adds neither its text nor its
            // phone.
            if (!nfe) {
                completaClienteParte(nd, parte, cliente);
                if (remetente && partes.Tela.listaFones)
                    partes.Tela.listaFones(parte, cliente.fones);
            }
        }
    }
    // CIF_FOB is read again here because the mark rule above may have changed it.
    const bool pagadorNaOpcao = cifFob(nd) == letra;
    // A paying sender marks the pre-issue on a new and on a changed note, a paying recipient only
    // on a new one. The box is disabled only while inserting.
    if (cliente.recalculaConfrete && pagadorNaOpcao && (remetente || nota.Inserindo()))
        marcaPreEmissaoParte(nota, nota.Inserindo());
    // Comes after the copy, so that the city exits find the party's new city and state.
    saidasCidades(nota);
    nota.AplicaPreEmissaoAutomaticaND();
    return true;
}

// Other urgent orders for this recipient and destination still waiting for their note.
void avisoColetaEmergencialMesmoDestino(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Without a recipient tax id, an order and a destination code there is nothing to compare, so
    // the database is not asked.
    if (CampoVazioND(nd, "DEST_COD_CNPJ_CPF") || CampoVazioND(nd, "COD_COLETA") || CampoVazioND(nd, "DEST_SIGLAAEREA"))
        return;
    const QString aviso =
        nota.Conexao()
            .queryValue(QStringLiteral("select dbo.stored_verifica_coleta_emergencial_sig_destino_igual_sem_nd_emi("
                                       ":dest, :grp, :coleta, :sigla, :rem, '')"),
                        {TextoCampoND(nd, "DEST_COD_CNPJ_CPF"), nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value(),
                         nd.fieldByName(QStringLiteral("COD_COLETA")).value(), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                         TextoCampoND(nd, "REM_COD_CNPJ_CPF")})
            .toString();
    if (!aviso.isEmpty())
        mensagemParte(nota, aviso, 0);
}

}  // namespace

// Offers the shared reads to callers outside this unit, with the value as a QVariant; `le` runs at
// once when the note has no shared reads.
QVariant FatoLembradoND(TNotaDespacho& nota, const QString& chave, const std::function<QVariant()>& le)
{
    return fatoCliente<QVariant>(nota, chave, le);
}

QVariant EmergenciaColetaND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QVariant grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value();
    const QVariant numero = nd.fieldByName(QStringLiteral("COD_COLETA")).value();
    // Group and number are both in the key, since the number alone does not name one order: group
    // 1 with order 250 gives "emergencia|1|250".
    return FatoLembradoND(nota, QStringLiteral("emergencia|%1|%2").arg(grupo.toString(), numero.toString()), [&] {
        return nota.Conexao().queryValue(QStringLiteral("select emergencia from dbo.coleta where cod_grupoempresa = "
                                                        "cast(:g as integer) and numero_coleta = cast(:n as integer)"),
                                         {grupo, numero});
    });
}

bool ClienteNaListaND(korv::db::Connection& conexao, const QString& lista, const QString& cnpj)
{
    // A tax id of fewer than 8 characters after trimming is on no list, and the database is not
    // asked. An empty tax id is covered by this, which SaidaTerceiroND relies on.
    if (cnpj.trimmed().size() < 8)
        return false;
    return conexao.queryValue(QStringLiteral("select dbo.isclientelista(:lista, :cnpj)"), {lista, cnpj.trimmed()}).toBool();
}

void LimpaDadosParteND(TNotaDespacho& nota, ParteND parte)
{
    // A nonzero PreservaDadosPartes protects the parties, so a caller that must clear regardless
    // has to reset it first.
    if (nota.Partes.PreservaDadosPartes != 0 || !ndAberta(nota))
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (parte == ParteND::Terceiro) {
        // For the third party only these three columns are cleared, and there are no airport codes
        // or phone list to empty on the screen.
        for (const char* membro : {"COD_CNPJ_CPF", "NOME", "INSEST"})
            campoParte(nd, parte, membro).clear();
        return;
    }
    anulaColunas(nd, parte);
    if (nota.Partes.Tela.limpaSiglas)
        nota.Partes.Tela.limpaSiglas(parte);
    // The phone list is emptied with the columns, so no number of the former party can be picked.
    if (nota.Partes.Tela.listaFones)
        nota.Partes.Tela.listaFones(parte, {});
}

void RegistraStatusCargaND(TNotaDespacho& nota, const QString& tipoPessoa)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Also works without an open note: the status then goes as null and the origin as 0 and 0, the
    // same values as for a note without origin.
    const bool comOrigem = ndAberta(nota) && !CampoVazioND(nd, "NUM_ND_ORIGEM");
    const QString statusCarga = ndAberta(nota) ? TextoCampoND(nd, "STATUS_CARGA") : QString();
    nota.Conexao().execute(QStringLiteral("select dbo.registra_status_carga_nd(:status, :tipo, :grupo, :numero)"),
                           {statusCarga.isEmpty() ? QVariant() : QVariant(statusCarga), tipoPessoa,
                            comOrigem ? QVariant(InteiroCampoND(nd, "NUM_GRUPO_ORIGEM")) : QVariant(0),
                            comOrigem ? QVariant(InteiroCampoND(nd, "NUM_ND_ORIGEM")) : QVariant(0)});
}

bool ClientePabAtivo(korv::db::Connection& conexao, const QString& cnpj)
{
    // Counts as active when a row is found; an unknown client and one with an inactive PAB both
    // give false.
    return !conexao
                .queryValue(QStringLiteral("select 1 from dbo.cliente where pab_ativo and codigo_cnpj_cpf = :cnpj"), {cnpj})
                .isNull();
}

void EscolhePabParteND(TNotaDespacho& nota, const QString& cnpj, bool remetente)
{
    EstadoPartesND& partes = nota.Partes;
    // PagadorComPab is the value left by an earlier client lookup, because trataPabParte runs
    // before the lookup of the current party.
    if (partes.PreservaDadosPartes != 0 || !partes.PagadorComPab || !partes.Tela.escolhePab || !ndAberta(nota))
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    const QString pagador = DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false);
    if (!ClienteTemPab(cnpj, pagador) || PabPorNotaFiscal(cnpj, pagador))
        return;
    korv::db::Field& idPab = nd.fieldByName(remetente ? QStringLiteral("REM_ID_PAB") : QStringLiteral("DEST_ID_PAB"));
    // Quotes inside the value are doubled, so A'B goes into the filter as 'A''B' and does not end
    // the text early.
    QString filtro = QStringLiteral("COD_CNPJ_CPF='") + QString(cnpj).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QLatin1Char('\'');
    // With an outpost already set, the filter is narrowed to it: ID_SEQ=7 is added for outpost 7.
    if (!idPab.isNull())
        filtro += QStringLiteral(" AND ID_SEQ=") + QString::number(idPab.asInteger());
    const QString sequencia = partes.Tela.escolhePab(filtro);
    bool numero = false;
    const int valor = sequencia.trimmed().toInt(&numero);
    // A cancelled choice keeps the outpost already chosen.
    if (numero)
        idPab.setAsInteger(valor);
}

void VerificaServicoClienteND(TNotaDespacho& nota)
{
    if (!ndAberta(nota))
        return;
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString cif = cifFob(nd);
    QString cnpj;
    // The tax id of the current payer decides, so this runs after the steps that may change
    // CIF_FOB. Without a known payer the redispatch control is left as it is.
    if (cif == QLatin1String("C"))
        cnpj = TextoCampoND(nd, "REM_COD_CNPJ_CPF");
    else if (cif == QLatin1String("F"))
        cnpj = TextoCampoND(nd, "DEST_COD_CNPJ_CPF");
    else if (cif == QLatin1String("T"))
        cnpj = TextoCampoND(nd, "TER_COD_CNPJ_CPF");
    cnpj = cnpj.trimmed();
    if (cnpj.isEmpty())
        return;
    const bool bloqueia = fatoCliente<bool>(nota, QStringLiteral("servico|") + cnpj, [&] {
        return nota.Conexao().queryValue(QStringLiteral("select dbo.isservico_cliente(:cnpj) as is_servico"), {cnpj}).toBool();
    });
    // The answer is turned round: a client for whom the query says true gets the redispatch
    // disabled.
    if (nota.Partes.Tela.habilitaRedespacho)
        nota.Partes.Tela.habilitaRedespacho(!bloqueia);
}

// Remembers the tax id the party had when its edit was entered.
void EntradaParteND(TNotaDespacho& nota, ParteND parte)
{
    if (ndAberta(nota))
        cnpjMantido(nota.Partes, parte) = textoParte(*nota.Qry_NotaDespacho, parte, "COD_CNPJ_CPF");
}

void AlteracaoParteND(TNotaDespacho& nota, ParteND parte, const QString& texto)
{
    // Set before the test for editing, so the tariff is loaded again even if the text changes
    // while the note is only shown.
    nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    if (!nota.EmEdicao())
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Emptying the third party's edit clears its columns at once; the sender and recipient wait
    // for their exit.
    if (parte == ParteND::Terceiro && texto.trimmed().isEmpty()) {
        for (const char* membro : {"COD_CNPJ_CPF", "NOME", "INSEST"})
            campoParte(nd, parte, membro).clear();
    }
    // The table type remembered from the last stored ND is dropped only when the changed party
    // pays.
    if (cifFob(nd) == letraParte(parte))
        nota.UltimaNDGravada.tipoTabela.clear();
    if (parte == ParteND::Remetente && nota.Partes.Tela.habilitaColeta)
        nota.Partes.Tela.habilitaColeta();
}

void SaidaRemetenteND(TNotaDespacho& nota)
{
    if (!ndAberta(nota))
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    EstadoPartesND& partes = nota.Partes;
    const bool editando = nota.EmEdicao();
    const QString cnpj = textoParte(nd, ParteND::Remetente, "COD_CNPJ_CPF");
    // Must be compared before the next assignment overwrites the old value, or no change would
    // ever be seen.
    const bool mudou = cnpj != partes.CnpjDadosRemetente;
    // The tax id the sender's data now belong to (also while the ND is only shown).
    partes.CnpjDadosRemetente = cnpj;
    if (editando) {
        partes.CnpjRemetenteND = cnpj;
        if (cifFob(nd) == QLatin1String("C"))
            partes.CnpjPagadorND = cnpj;
        nota.MarcaNaoCalculada();
        // A filled tax id locks the name for now; consultaECopiaParte unlocks it again for a valid
        // client outside the register.
        if (partes.Tela.travaNome)
            partes.Tela.travaNome(ParteND::Remetente, !cnpj.isEmpty());
        // A sender emptied by the user is cleared; an exit that changed nothing keeps the sender
        // typed by hand without tax id.
        if (cnpj.isEmpty() && partes.PreservaDadosPartes == 0 && mudou)
            anulaColunas(nd, ParteND::Remetente);
    }
    nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    nota.VerificaInadimplencia = QStringLiteral("S");
    // Abort leaves before the focus, the city exits and the tariff, so none of them works with an
    // invalid sender.
    if (editando && !cnpj.isEmpty() && !consultaECopiaParte(nota, ParteND::Remetente, cnpj, mudou))
        throw korv::db::Abort();
    // Also runs while the note is only shown, so the screen does not keep codes and phones of the
    // former sender.
    if (cnpj.isEmpty()) {
        if (partes.Tela.limpaSiglas)
            partes.Tela.limpaSiglas(ParteND::Remetente);
        if (partes.Tela.listaFones)
            partes.Tela.listaFones(ParteND::Remetente, {});
    }
    // On a new note the focus jumps to the recipient, unless the project field is showing and has
    // to be filled first.
    if (nota.Inserindo() && !cnpj.isEmpty() && partes.Tela.focaParte &&
        !(partes.Tela.projetoIdVisivel && partes.Tela.projetoIdVisivel()))
        partes.Tela.focaParte(ParteND::Destinatario);
    if (editando) {
        exibeProjetoIdParte(nota, ParteND::Remetente, cnpj);
        VerificaServicoClienteND(nota);
    }
    // Called here as well as in consultaECopiaParte, because that one is skipped for an empty tax
    // id or a note that is only shown.
    saidasCidades(nota);
    // Loaded last, when the payer and the client data are settled.
    if (editando)
        CarregaTarifaPagadorND(nota);
}

void SaidaDestinatarioND(TNotaDespacho& nota)
{
    if (!ndAberta(nota))
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    EstadoPartesND& partes = nota.Partes;
    const bool editando = nota.EmEdicao();
    const QString cnpj = textoParte(nd, ParteND::Destinatario, "COD_CNPJ_CPF");
    // As for the sender, the comparison has to come before the new value is stored.
    const bool mudou = cnpj != partes.CnpjDadosDestinatario;
    partes.CnpjDadosDestinatario = cnpj;
    if (editando) {
        partes.CnpjDestinatarioND = cnpj;
        if (cifFob(nd) == QLatin1String("F"))
            partes.CnpjPagadorND = cnpj;
        if (partes.Tela.travaNome)
            partes.Tela.travaNome(ParteND::Destinatario, !cnpj.isEmpty());
        if (cnpj.isEmpty()) {
            // The tax id is set to null even when nothing changed or the data are preserved; this
            // is why the clearing below leaves that column out.
            nd.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).clear();
            // An edit left empty as it was entered keeps the recipient typed by hand.
            if (partes.PreservaDadosPartes == 0 && mudou)
                anulaColunas(nd, ParteND::Destinatario, {"COD_CNPJ_CPF"});
        }
    }
    nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    nota.VerificaInadimplencia = QStringLiteral("S");
    // An invalid recipient has already been cleared and reported by consultaECopiaParte; the
    // exception only stops the rest of the exit.
    if (editando && !cnpj.isEmpty() && !consultaECopiaParte(nota, ParteND::Destinatario, cnpj, mudou))
        throw korv::db::Abort();
    if (cnpj.isEmpty()) {
        if (partes.Tela.limpaSiglas)
            partes.Tela.limpaSiglas(ParteND::Destinatario);
        if (partes.Tela.listaFones)
            partes.Tela.listaFones(ParteND::Destinatario, {});
    }
    if (editando) {
        exibeProjetoIdParte(nota, ParteND::Destinatario, cnpj);
        VerificaServicoClienteND(nota);
    }
    saidasCidades(nota);
    if (editando) {
        CarregaTarifaPagadorND(nota);
        // Comes last because it needs the destination code, which the city exits may still have
        // set.
        avisoColetaEmergencialMesmoDestino(nota);
    }
}

void SaidaTerceiroND(TNotaDespacho& nota)
{
    if (!ndAberta(nota))
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    EstadoPartesND& partes = nota.Partes;
    const QString cnpj = textoParte(nd, ParteND::Terceiro, "COD_CNPJ_CPF");
    if (nota.EmEdicao()) {
        partes.CnpjTerceiroND = cnpj;
        if (cifFob(nd) == QLatin1String("T"))
            partes.CnpjPagadorND = cnpj;
        if (!cnpj.isEmpty()) {
            // The third party asks the database directly and does not use the shared reads.
            if (ClienteNaListaND(nota.Conexao(), RaizesProtocoloAssinado, cnpj))
                anotaProtocoloAssinado(nd);
            // The third party's own lookup: no outpost of an earlier party is carried into it.
            const ClienteParteND cliente = consultaClienteParte(nota.Conexao(), cnpj, korv::db::Variant());
            if (cliente.cadastrado) {
                aplicaMarcaTarifaRemetente(nota, ParteND::Terceiro, cliente.tarifaRemetente);
                nota.VerificaInadimplencia = QStringLiteral("S");
                // Tests the mark, not the payer. A marked third party paying as "T" was told why.
                // With "C" as payer and no mark held before, the mark is recorded under "T" as
                // well and the columns are emptied without a message.
                if (partes.MarcaTarifaRemetente && partes.LetraMarcaTarifa == QLatin1String("T")) {
                    for (const char* membro : {"TER_COD_CNPJ_CPF", "TER_NOME", "TER_INSEST"})
                        nd.fieldByName(QLatin1String(membro)).setAsString(QString());
                } else {
                    if (cifFob(nd) == QLatin1String("T"))
                        partes.PagadorComPab = !cliente.pabPorNf && cliente.pabAtivo;
                    // Written again after the lookup so that the stored tax id is the trimmed one,
                    // cut to the column.
                    defineTexto(nd.fieldByName(QStringLiteral("TER_COD_CNPJ_CPF")), cnpj);
                    defineTexto(nd.fieldByName(QStringLiteral("TER_NOME")), cliente.nome);
                    defineTexto(nd.fieldByName(QStringLiteral("TER_INSEST")), cliente.inscricao);
                    if (!cliente.observacaoNd.isEmpty())
                        defineTexto(nd.fieldByName(QStringLiteral("OBS_DESTINARIO")), cliente.observacaoNd);
                    if (cliente.recalculaConfrete && nota.Inserindo() && cifFob(nd) == QLatin1String("T"))
                        marcaPreEmissaoParte(nota, true);
                    nota.AplicaPreEmissaoAutomaticaND();
                }
            } else {
                // Unlike the other two parties, an unknown third party cannot be completed by
                // hand: its columns are emptied and the focus goes back. No Abort is raised, so
                // the steps below still run.
                mensagemParte(nota, QStringLiteral("Cliente não Existe."), MB_ICONWARNING);
                for (const char* membro : {"TER_COD_CNPJ_CPF", "TER_NOME", "TER_INSEST"})
                    nd.fieldByName(QLatin1String(membro)).clear();
                if (partes.Tela.focaParte)
                    partes.Tela.focaParte(ParteND::Terceiro);
            }
            saidasCidades(nota);
        }
        nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
        nota.Contexto().FobDirigidoND = QStringLiteral("N");
        if (cifFob(nd) == QLatin1String("T") && ClienteNaListaND(nota.Conexao(), RaizesTipoMaterial, cnpj) &&
            partes.Tela.ExibeTipoMaterialND)
            partes.Tela.ExibeTipoMaterialND();
        exibeProjetoIdParte(nota, ParteND::Terceiro, cnpj);
        VerificaServicoClienteND(nota);
    }
    // Runs even when the note is only shown, whereas the other two exits load the tariff only
    // while editing.
    CarregaTarifaPagadorND(nota);
}

void EscolheClienteParteND(TNotaDespacho& nota, ParteND parte, const QString& cnpj, bool cadastro)
{
    if (!nota.EmEdicao())
        return;
    // A dialog left without a client changes nothing.
    if (cnpj.trimmed().isEmpty())
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // A client picked from the lookup replaces the party, so the protection is lifted and the old
    // data cleared. After a registration, and for the third party, this is skipped and the exit
    // does its own filling.
    if (!cadastro && parte != ParteND::Terceiro) {
        nota.Partes.PreservaDadosPartes = 0;
        LimpaDadosParteND(nota, parte);
    }
    // The exits read the tax id from the note, so it has to be stored before they are called.
    defineTexto(campoParte(nd, parte, "COD_CNPJ_CPF"), cnpj.trimmed());
    // A client chosen in a dialog is always taken from the register, even the same one again.
    if (parte == ParteND::Remetente)
        nota.Partes.CnpjDadosRemetente.clear();
    else if (parte == ParteND::Destinatario)
        nota.Partes.CnpjDadosDestinatario.clear();
    // Returns before the exit, so the recipient is not filled here. The remembered tax id was
    // emptied above, so its next exit sees a change and fills it.
    if (cadastro && parte == ParteND::Destinatario) {
        // The recipient's name and address follow at the next exit of its edit.
        saidasCidades(nota);
        return;
    }
    switch (parte) {
    case ParteND::Remetente: SaidaRemetenteND(nota); break;
    case ParteND::Destinatario: SaidaDestinatarioND(nota); break;
    case ParteND::Terceiro: SaidaTerceiroND(nota); break;
    }
    // The city exits run once more after the party's exit; for the third party that exit has
    // already dealt with them.
    if (parte != ParteND::Terceiro)
        saidasCidades(nota);
}

bool AplicaTipoMaterialND(TNotaDespacho& nota, const QString& tipo)
{
    if (tipo.trimmed().isEmpty() || !nota.EmEdicao())
        return false;
    korv::db::Field& observacao = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO"));
    // Each call appends to what is there: "URGENTE" with type "VIDRO" becomes "URGENTE Material :
    // VIDRO". The result is cut to the size of the column.
    defineTexto(observacao, (observacao.isNull() ? QString() : observacao.asString()) + QStringLiteral(" Material : ") + tipo);
    return true;
}

void LiberaDestinatarioND(TNotaDespacho& nota)
{
    if (!nota.EmEdicao())
        return;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Only a stored note is reported to the database, and this has to happen before the clearing,
    // because the tax id being released is one of the arguments.
    if (!CampoVazioND(nd, "NUMERO_ND")) {
        nota.Conexao().execute(
            QStringLiteral("select dbo.stored_nota_despacho_liberar_edicao_dados_cliente(:grp, :nd, :cnpj, :usuario)"),
            {InteiroCampoND(nd, "COD_GRUPOEMPRESA"), InteiroCampoND(nd, "NUMERO_ND"),
             TextoCampoND(nd, "DEST_COD_CNPJ_CPF"), UsuarioLogadoCurto});
    }
    // Emptied by itself because LimpaDadosParteND does nothing while PreservaDadosPartes is set;
    // the tax id must go even then.
    nd.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).setAsString(QString());
    LimpaDadosParteND(nota, ParteND::Destinatario);
    nota.Partes.CnpjDestinatarioND.clear();
    // With no remembered tax id, the same recipient typed again counts as a change and is filled
    // from the register.
    nota.Partes.CnpjDadosDestinatario.clear();
}

void IniciaPartesNovaND(TNotaDespacho& nota)
{
    EstadoPartesND& partes = nota.Partes;
    // Without a mark, the first party looked up may record its own, whatever its letter. The
    // emptied tax ids make the first filled exit of the sender and recipient count as a change.
    partes.MarcaTarifaRemetente = false;
    partes.CnpjDadosRemetente.clear();
    partes.CnpjDadosDestinatario.clear();
}

void IniciaPartesAlteracaoND(TNotaDespacho& nota)
{
    EstadoPartesND& partes = nota.Partes;
    // Starting with the mark set, a party without action can change it only if its letter is the
    // one the mark is held for.
    partes.MarcaTarifaRemetente = true;
    if (!ndAberta(nota))
        return;
    // The stored data belong to these tax ids, so leaving an edit without changing it keeps names
    // and addresses corrected on the note.
    partes.CnpjDadosRemetente = textoParte(*nota.Qry_NotaDespacho, ParteND::Remetente, "COD_CNPJ_CPF");
    partes.CnpjDadosDestinatario = textoParte(*nota.Qry_NotaDespacho, ParteND::Destinatario, "COD_CNPJ_CPF");
}
