/*
 * Fills, checks and clears the two separate places of a note. A tax-id exit runs in a fixed order:
 * the client's data are copied, the city is checked, and the route refresh is handed to
 * TLugaresND. The record takes the address fields and the city code, while the city and state
 * texts go to TLugaresND. Two remembered tax ids steer the work: the pick-up one is kept here and
 * the delivery one in the note's payer object.
 */
#include "dispatch/ULocaisColetaEntregaND.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPagadorND.h"
#include "dispatch/UPartesND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;

namespace {

QString prefixoLocal(LocalND local)
{
    return local == LocalND::Coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
}

// Without `membro` the bare prefix is the field that holds the place's name: LOCAL_COLETA, against
// LOCAL_COLETA_CEP for "CEP".
korv::db::Field& campoLocal(Dataset& nd, LocalND local, const char* membro = nullptr)
{
    return nd.fieldByName(membro ? prefixoLocal(local) + QLatin1Char('_') + QLatin1String(membro) : prefixoLocal(local));
}

// A text into a field of the place, cut to the column; blank text becomes null.
void escreveLocal(korv::db::Field& field, const QString& valor)
{
    const QString texto = valor.trimmed();
    // A field size of 0 counts as no limit, and the text then goes in whole.
    if (texto.isEmpty())
        field.clear();
    else
        field.setAsString(field.size() > 0 ? texto.left(field.size()) : texto);
}

// Null and blank both read as an empty text, so callers need only isEmpty().
QString textoLocal(Dataset& nd, LocalND local, const char* membro = nullptr)
{
    const korv::db::Field& field = campoLocal(nd, local, membro);
    return field.isNull() ? QString() : field.asString().trimmed();
}

QString& cidadeDoLocal(TLugaresND& lugares, LocalND local)
{
    return local == LocalND::Coleta ? lugares.CidadeColeta : lugares.CidadeEntrega;
}

QString& ufDoLocal(TLugaresND& lugares, LocalND local)
{
    return local == LocalND::Coleta ? lugares.UFColeta : lugares.UFEntrega;
}

// Every member of a place, as the clear button empties them.
constexpr const char* kMembrosLocal[] = {nullptr,        "COD_CNPJ_CPF", "INSEST",         "CEP",    "ENDERECO_LOG",
                                         "ENDERECO",     "ENDERECO_NR",  "ENDERECO_COMPL", "BAIRRO", "COD_CIDADE",
                                         "FONE"};

}  // namespace

// The note becomes the QObject parent: it deletes this object, and LocaisColetaEntregaND finds it
// again among the note's children.
TLocaisColetaEntregaND::TLocaisColetaEntregaND(TNotaDespacho& documento) : QObject(&documento), m_documento(documento)
{
    setObjectName(QStringLiteral("LocaisColetaEntregaND"));
}

// The first call for a note creates the object and later calls find it by type, so the remembered
// pick-up tax id lasts as long as the note.
TLocaisColetaEntregaND& LocaisColetaEntregaND(TNotaDespacho& documento)
{
    if (auto* locais = documento.findChild<TLocaisColetaEntregaND*>(QString(), Qt::FindDirectChildrenOnly))
        return *locais;
    return *new TLocaisColetaEntregaND(documento);
}

void TLocaisColetaEntregaND::SaidaCnpj(LocalND local)
{
    if (!m_documento.EmEdicao())
        return;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const QString cnpj = textoLocal(nd, local, "COD_CNPJ_CPF");
    QString pagadorCidade;
    if (local == LocalND::Coleta) {
        // The copy must come before the assignment below: copiaCliente compares `cnpj` with the
        // previous CnpjLocalColetaND, and after the assignment every client would look like the
        // same one.
        if (!cnpj.isEmpty())
            copiaCliente(local, cnpj, false);
        CnpjLocalColetaND = cnpj;
        pagadorCidade = DadoPagadorND(m_documento.Contexto(), nd, QStringLiteral("C"), true).trimmed();
    } else {
        // A reference into the payer object, set before the copy. The delivery city is then
        // checked for this tax id itself, while a pick-up city is checked for the payer that
        // DadoPagadorND gives.
        QString& cnpjEntrega = PagadorND(m_documento).CnpjLocalEntregaND;
        cnpjEntrega = cnpj;
        if (!cnpj.isEmpty())
            copiaCliente(local, cnpj, true);
        pagadorCidade = cnpjEntrega;
    }
    // An unregistered city leaves through Abort here, so the route is not refreshed with it. The
    // client data already copied stay in the fields.
    confereCidade(local, pagadorCidade);
    atualizaRota(local);
}

// The client's register data into the place. A pick-up place keeps what was typed over the
// data of the same client (`sempre` false); a delivery place takes them again every time.
void TLocaisColetaEntregaND::copiaCliente(LocalND local, const QString& cnpj, bool sempre)
{
    TNotaDespacho& nota = m_documento;
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Runs before the register is asked, and so also for a client that turns out to be unknown.
    RegistraStatusCargaND(nota, local == LocalND::Coleta ? QStringLiteral("C") : QStringLiteral("E"));
    Dataset cliente(&nota.Conexao(),
                    QStringLiteral("select retorna, retnome, retinsc_estadual, retendlog, retendereco, retendnr, "
                                   "retendcompl, retbairro, retcidade, retestado, retcep, rettelefone1, rettelefone2, "
                                   "rettelefone3 from dbo.stored_fk_cliente_comp(:cnpj)"));
    cliente.setParamValues({cnpj});
    cliente.open();
    // An unknown client shows either as no row or as "NÃO" in retorna; both leave the place as it
    // is.
    if (cliente.isEmpty() || TextoCampoND(cliente, "retorna") == QStringLiteral("NÃO"))
        return;
    // Both conditions are needed: the same tax id typed again with a street present keeps the
    // edited address, while the same tax id with the street emptied copies again. The result has
    // no weight for a delivery place, which passes `sempre` as true.
    const bool mesmoCliente = !textoLocal(nd, local, "ENDERECO").isEmpty() && cnpj == CnpjLocalColetaND;
    bool copiou = false;
    // A nonzero PreservaDadosPartes blocks the copy even when `sempre` is true.
    if (nota.Partes.PreservaDadosPartes == 0 && (sempre || !mesmoCliente)) {
        escreveLocal(campoLocal(nd, local), TextoCampoND(cliente, "retnome"));
        escreveLocal(campoLocal(nd, local, "INSEST"), TextoCampoND(cliente, "retinsc_estadual"));
        escreveLocal(campoLocal(nd, local, "ENDERECO_LOG"), TextoCampoND(cliente, "retendlog"));
        escreveLocal(campoLocal(nd, local, "ENDERECO"), TextoCampoND(cliente, "retendereco"));
        escreveLocal(campoLocal(nd, local, "ENDERECO_NR"), TextoCampoND(cliente, "retendnr"));
        escreveLocal(campoLocal(nd, local, "ENDERECO_COMPL"), TextoCampoND(cliente, "retendcompl"));
        escreveLocal(campoLocal(nd, local, "BAIRRO"), TextoCampoND(cliente, "retbairro"));
        escreveLocal(campoLocal(nd, local, "CEP"), TextoCampoND(cliente, "retcep"));
        // Only the texts are set here; the city code still belongs to the former city until
        // confereCidade looks up the new one.
        TLugaresND& lugares = LugaresND(nota);
        cidadeDoLocal(lugares, local) = TextoCampoND(cliente, "retcidade").trimmed();
        ufDoLocal(lugares, local) = TextoCampoND(cliente, "retestado").trimmed();
        emit cidadesMudaram();
        copiou = true;
    }
    // A delivery place's client gives its telephone whenever the place has none; a pick-up
    // place's only with its data.
    if ((copiou || local == LocalND::Entrega) && textoLocal(nd, local, "FONE").isEmpty())
        for (const char* fone : {"rettelefone1", "rettelefone2", "rettelefone3"})
            if (!TextoCampoND(cliente, fone).trimmed().isEmpty()) {
                escreveLocal(campoLocal(nd, local, "FONE"), TextoCampoND(cliente, fone));
                break;
            }
}

// The place's city checked against the register for `pagador`: its code and the locality of its
// end, or the warning and the end of the calling action.
void TLocaisColetaEntregaND::confereCidade(LocalND local, const QString& pagador)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    TLugaresND& lugares = LugaresND(m_documento);
    korv::db::Field& codigo = campoLocal(nd, local, "COD_CIDADE");
    const QString cidade = cidadeDoLocal(lugares, local).trimmed();
    // An empty city is no error: the code is cleared, the locality stays, and the caller goes on
    // to refresh the route.
    if (cidade.isEmpty()) {
        codigo.clear();
        return;
    }
    const CidadeRegistradaND registrada = lugares.ConsultaCidade(cidade, ufDoLocal(lugares, local), pagador);
    if (!registrada.existe) {
        MensagemSistema(nullptr, QStringLiteral("Descrição da Cidade não Existe, com esse Estado."), MB_ICONWARNING);
        codigo.clear();
        // Emitted before the throw, because nothing after Abort runs.
        emit focoCidade(local);
        throw korv::db::Abort();
    }
    // Any locality other than "C" is stored as "I", an empty answer included.
    codigo.setAsInteger(registrada.codigo);
    nd.fieldByName(local == LocalND::Coleta ? QStringLiteral("REM_LOCALIZACAO") : QStringLiteral("DEST_LOCALIZACAO"))
        .setAsString(registrada.localizacao == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("I"));
}

// The place refresh after a tax-id exit: a place with a city is its end of the route; a
// pick-up place without one leaves the sender's city as the origin (an empty city would empty
// the origin's airport code), a delivery place without one the recipient's as the destination.
void TLocaisColetaEntregaND::atualizaRota(LocalND local)
{
    TLugaresND& lugares = LugaresND(m_documento);
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (local == LocalND::Coleta) {
        lugares.SaidaCidadeOrigem(lugares.CidadeColeta.trimmed().isEmpty() ? AlvoCidadeND::Parte : AlvoCidadeND::Local);
        return;
    }
    if (!lugares.CidadeEntrega.trimmed().isEmpty()) {
        lugares.SaidaCidadeDestino(AlvoCidadeND::Local);
        return;
    }
    // With neither a delivery city nor a recipient's city, the airport code is asked directly,
    // with the sender's city as origin and an empty destination, instead of going through the
    // destination's exit.
    if (!TextoCampoND(nd, "DEST_CIDADE").trimmed().isEmpty())
        lugares.SaidaCidadeDestino(AlvoCidadeND::Parte);
    else
        lugares.DefineSiglaAereaND(TextoCampoND(nd, "REM_CIDADE"), TextoCampoND(nd, "REM_ESTADO"), QString(), QString(),
                                   LadoND::Destino);
}

void TLocaisColetaEntregaND::ClienteEscolhido(LocalND local, const QString& cnpj, const QString& nome,
                                              const QString& endereco)
{
    if (!m_documento.EmEdicao())
        return;
    // Reset first, or the copy in the tax-id exit would stay blocked. A cancelled lookup resets it
    // too.
    m_documento.Partes.PreservaDadosPartes = 0;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // Only the name goes: the tax id stays in its field, and a pick-up place still runs its exit
    // with it below.
    if (cnpj.trimmed().isEmpty()) {
        campoLocal(nd, local).clear();
    } else {
        // CnpjLocalColetaND is not set for a pick-up place. With the street already written below,
        // setting it would make copiaCliente see the same client and skip the rest of the register
        // data.
        if (local == LocalND::Entrega)
            PagadorND(m_documento).CnpjLocalEntregaND = cnpj.trimmed();
        escreveLocal(campoLocal(nd, local, "COD_CNPJ_CPF"), cnpj);
        escreveLocal(campoLocal(nd, local), nome);
        escreveLocal(campoLocal(nd, local, "ENDERECO"), endereco);
    }
    if (local == LocalND::Coleta)
        SaidaCnpj(local);
}

void TLocaisColetaEntregaND::CidadeEscolhida(LocalND local, int codigo, const QString& cidade, const QString& uf)
{
    if (!m_documento.EmEdicao())
        return;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    TLugaresND& lugares = LugaresND(m_documento);
    // A code of 0 or less counts as cancelled, and the exit then runs with an empty city. For a
    // chosen city the exit checks the texts again and writes the code the register answers.
    const bool escolhida = codigo > 0;
    cidadeDoLocal(lugares, local) = escolhida ? cidade.trimmed() : QString();
    ufDoLocal(lugares, local) = escolhida ? uf.trimmed() : QString();
    if (escolhida)
        campoLocal(nd, local, "COD_CIDADE").setAsInteger(codigo);
    else
        campoLocal(nd, local, "COD_CIDADE").clear();
    SaidaCidade(local);
}

// Keeps the text in any state of the note and checks nothing; the check waits for the city exit.
void TLocaisColetaEntregaND::CidadeDigitada(LocalND local, const QString& cidade, const QString& uf)
{
    TLugaresND& lugares = LugaresND(m_documento);
    cidadeDoLocal(lugares, local) = cidade.trimmed().toUpper();
    ufDoLocal(lugares, local) = uf.trimmed().toUpper();
}

// The signal goes out in any state of the note; the exits in TLugaresND test for editing
// themselves.
void TLocaisColetaEntregaND::SaidaCidade(LocalND local)
{
    emit cidadesMudaram();
    TLugaresND& lugares = LugaresND(m_documento);
    if (local == LocalND::Coleta)
        lugares.SaidaCidadeOrigem(AlvoCidadeND::Local);
    else
        lugares.SaidaCidadeDestino(AlvoCidadeND::Local);
}

void TLocaisColetaEntregaND::ConsultaCEP(LocalND local)
{
    if (!m_documento.EmEdicao())
        return;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const QString cep = textoLocal(nd, local, "CEP");
    if (cep.isEmpty())
        return;
    EnderecoCEP endereco;
    // A failed search returns before the first write, so the address typed stays whole.
    if (!BuscaCEP(cep, endereco)) {
        MensagemSistema(nullptr, QStringLiteral("CEP não localizado."), MB_ICONINFORMATION);
        return;
    }
    // The street number and complement are not touched, as the user typed them.
    escreveLocal(campoLocal(nd, local, "ENDERECO_LOG"), endereco.logAbrev);
    escreveLocal(campoLocal(nd, local, "ENDERECO"), endereco.endereco);
    escreveLocal(campoLocal(nd, local, "BAIRRO"), endereco.bairro);
    if (endereco.codCidade > 0)
        campoLocal(nd, local, "COD_CIDADE").setAsInteger(endereco.codCidade);
    else
        campoLocal(nd, local, "COD_CIDADE").clear();
    TLugaresND& lugares = LugaresND(m_documento);
    cidadeDoLocal(lugares, local) = endereco.cidade.trimmed();
    ufDoLocal(lugares, local) = endereco.uf.trimmed();
    // Comes last because it reads the city and state just set. For a pick-up place an unregistered
    // city throws Abort from here, with the new address already in the fields.
    SaidaCidade(local);
}

void TLocaisColetaEntregaND::Limpa(LocalND local)
{
    if (!m_documento.EmEdicao())
        return;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The list starts with a null member, which campoLocal turns into the name field.
    for (const char* membro : kMembrosLocal)
        campoLocal(nd, local, membro).clear();
    TLugaresND& lugares = LugaresND(m_documento);
    cidadeDoLocal(lugares, local).clear();
    ufDoLocal(lugares, local).clear();
    // The remembered tax id goes too, so the same client typed again counts as new and is copied.
    if (local == LocalND::Entrega)
        PagadorND(m_documento).CnpjLocalEntregaND.clear();
    else
        CnpjLocalColetaND.clear();
    emit cidadesMudaram();
}

void TLocaisColetaEntregaND::LimpaLocalEntregaND()
{
    TLugaresND& lugares = LugaresND(m_documento);
    lugares.CidadeEntrega.clear();
    lugares.UFEntrega.clear();
    PagadorND(m_documento).CnpjLocalEntregaND.clear();
    // The texts and the tax id above are forgotten in any state; the fields can be written only
    // during editing.
    if (m_documento.EmEdicao()) {
        Dataset& nd = *m_documento.Qry_NotaDespacho;
        for (const char* membro : {static_cast<const char*>(nullptr), "CEP", "ENDERECO_LOG", "ENDERECO", "ENDERECO_NR",
                                   "ENDERECO_COMPL", "BAIRRO", "COD_CIDADE", "FONE"})
            campoLocal(nd, LocalND::Entrega, membro).clear();
    }
    emit cidadesMudaram();
}

// Zero opens the gate in copiaCliente, which otherwise skips the register data.
void TLocaisColetaEntregaND::NomeEntregaDigitado()
{
    if (m_documento.EmEdicao())
        m_documento.Partes.PreservaDadosPartes = 0;
}

// Remembering the stored tax id keeps the first exit on an unchanged client from overwriting an
// address edited earlier. Without an open row it becomes empty, so nothing carries over from the
// note before.
void TLocaisColetaEntregaND::NotaAberta()
{
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    CnpjLocalColetaND = nd.isActive() && !nd.isEmpty() ? TextoCampoND(nd, "LOCAL_COLETA_COD_CNPJ_CPF").trimmed() : QString();
}
