#pragma once

// The parties of a dispatch note: sender (REM_), recipient (DEST_) and third party (TER_). Each
// party's exit looks the tax id up in the client register, copies the client into the ND, applies
// the customer rules (sender-tariff mark, customer lists, outposts, pre-issue of clients that
// recalculate) and tells the database the remittance context of the lookup. The exits work on the
// document alone, so a hidden ND (quotation, batch, simplified issue) gets the same rules; what
// needs the user goes through the screen's hooks, which a hidden ND leaves empty.

#include <QHash>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>

class QWidget;
class TNotaDespacho;

namespace korv::db {
class Connection;
}

enum class ParteND { Remetente, Destinatario, Terceiro };

// What the party rules ask of the screen showing the ND; every hook may be empty.
struct TelaPartesND {
    // Owner of the messages (the payer dialog while it is open); null for a hidden ND.
    QWidget* JanelaMensagemND = nullptr;
    // The party's name edit: locked (the name comes from the register) or open for typing.
    std::function<void(ParteND, bool travado)> travaNome;
    // The party's phone list (sender and recipient); empty to clear it.
    std::function<void(ParteND, const QStringList&)> listaFones;
    // The party's airport-code list is emptied.
    std::function<void(ParteND)> limpaSiglas;
    // Focus to the party's tax-id edit.
    std::function<void(ParteND)> focaParte;
    // The outpost lookup with that filter: the chosen outpost's sequence, empty when cancelled.
    std::function<QString(const QString& filtro)> escolhePab;
    // The outpost register in insertion for the client.
    std::function<void(const QString& cnpj)> cadastraPab;
    std::function<void()> ExibeTipoMaterialND;
    // The project-id panel, with the recipient note as its text.
    std::function<void(const QString& observacao)> exibeProjetoId;
    std::function<bool()> projetoIdVisivel;
    // The redispatch charge box and value edit enabled or not.
    std::function<void(bool habilitado)> habilitaRedespacho;
    // The payer radio was set in code: its click handling runs.
    std::function<void()> clicaPagador;
    // The pick-up number and group take the editable look.
    std::function<void()> habilitaColeta;
};

// The client facts the party exits read (customer lists, outposts, the register's copy of the
// client), kept by a screen that fills many notes for the same parties in a row: each fact is read
// once per screen and handed to every note the screen fills, instead of once per note and exit.
class LeiturasPartesND {
public:
    template <typename T>
    const T* acha(const QString& chave) const
    {
        const auto it = m_fatos.constFind(chave);
        return it == m_fatos.constEnd() ? nullptr : std::any_cast<T>(&*it);
    }
    template <typename T>
    void guarda(const QString& chave, const T& valor)
    {
        m_fatos.insert(chave, std::any(valor));
    }
    template <typename T, typename Le>
    T lembra(const QString& chave, Le le)
    {
        if (const T* lido = acha<T>(chave))
            return *lido;
        const T valor = le();
        guarda(chave, valor);
        return valor;
    }

private:
    QHash<QString, std::any> m_fatos;
};

// A fact about the note's clients or pick-up (key: what it is and of whom), through the note's
// shared reads when it has them, else read now.
QVariant FatoLembradoND(TNotaDespacho& nota, const QString& chave, const std::function<QVariant()>& le);

// The urgency mark ("S"/"N") of the note's pick-up (COD_GRUPOEMPRESA_COLETA, COD_COLETA).
QVariant EmergenciaColetaND(TNotaDespacho& nota);

// What the ND keeps about its parties between exits.
struct EstadoPartesND {
    // 0 normal; 1 while a saved ND is put into change; 2 while a pick-up's parties are copied in.
    // While not 0 the sender and recipient exits neither clear nor overwrite party data.
    int PreservaDadosPartes = 0;
    // The tax id each party's data was last filled for (set by the enter and exit of its edit).
    QString CnpjRemetenteND, CnpjDestinatarioND, CnpjTerceiroND;
    // The tax id the sender's and the recipient's data were filled for: an exit with the same tax
    // id keeps what the user typed or corrected since.
    QString CnpjDadosRemetente, CnpjDadosDestinatario;
    // The paying party's tax id.
    QString CnpjPagadorND;
    bool RemetenteCadastrado = false;
    bool DestinatarioCadastrado = false;
    // A client with the sender-tariff mark was met in the role of the letter ("C", "F", "T").
    bool MarcaTarifaRemetente = false;
    QString LetraMarcaTarifa;
    bool PagadorComPab = true;
    TelaPartesND Tela;
    // Shared by the screen that fills the note; null: every exit reads its facts afresh.
    std::shared_ptr<LeiturasPartesND> Leituras;
};

// The customer lists kept in the database (dbo.cliente_lista_raiz).
inline const QString RaizesAvisoHouseCtrc = QStringLiteral("AVISO_HOUSE_CTRC");
inline const QString RaizesProtocoloAssinado = QStringLiteral("PROTOCOLO_ASSINADO");
inline const QString RaizesTipoMaterial = QStringLiteral("TIPO_MATERIAL");
inline const QString RaizesProjetoId = QStringLiteral("PROJETO_ID");
// Whether the root (first eight characters) of the tax id stands on the list.
bool ClienteNaListaND(korv::db::Connection& conexao, const QString& lista, const QString& cnpj);

// The note appended once to OBSERVACAO for a party on the signed-protocol list.
inline const QString NotaProtocoloAssinado = QStringLiteral(" DEVOLVER PROTOCOLO DO CLIENTE ASSINADO.");
inline const QStringList TiposMaterialND = {
    QStringLiteral("SUP"),        QStringLiteral("TMF"),     QStringLiteral("DHU"),       QStringLiteral("PC/DHU"),
    QStringLiteral("PC/TMF"),     QStringLiteral("TMF/DHU"), QStringLiteral("TMF/PC/DHU"), QStringLiteral("GCOS"),
    QStringLiteral("BANCOS"),     QStringLiteral("SETOR PÚBLICO"), QStringLiteral("OUTROS")};

// A new ND: the sender-tariff mark is cleared and no party's data is kept.
void IniciaPartesNovaND(TNotaDespacho& nota);
// A saved ND put into change: the mark counts as set (its letter unchanged) and the parties'
// data stay as saved until a tax id changes.
void IniciaPartesAlteracaoND(TNotaDespacho& nota);

// The exits of the three tax-id edits, callable from code.
void SaidaRemetenteND(TNotaDespacho& nota);
void SaidaDestinatarioND(TNotaDespacho& nota);
void SaidaTerceiroND(TNotaDespacho& nota);
// Entering a tax-id edit: the party's current tax id is kept.
void EntradaParteND(TNotaDespacho& nota, ParteND parte);
// A tax-id edit changed: the payer's tariff is resolved again; an emptied third party is cleared.
// `texto` is the edit's text as typed.
void AlteracaoParteND(TNotaDespacho& nota, ParteND parte, const QString& texto);
// A lookup (or, with `cadastro`, the client register) chose a client for the party: its data is
// replaced by the client's and the party's exit runs; a recipient from the register gets only its
// tax id, the rest follows at the next exit of its edit. An empty tax id (a dialog left without
// a client) leaves the party as it was.
void EscolheClienteParteND(TNotaDespacho& nota, ParteND parte, const QString& cnpj, bool cadastro);
// Nulls the party's columns (not DEST_LOCALIZACAO); nothing while PreservaDadosPartes is not 0.
void LimpaDadosParteND(TNotaDespacho& nota, ParteND parte);
// Writes the remittance context of the next lookup ("R", "D", "C", "E") for the database.
void RegistraStatusCargaND(TNotaDespacho& nota, const QString& tipoPessoa);
bool ClientePabAtivo(korv::db::Connection& conexao, const QString& cnpj);
// The outpost choice of the sender or recipient.
void EscolhePabParteND(TNotaDespacho& nota, const QString& cnpj, bool remetente);
// Enables the redispatch charge unless the payer's service blocks it.
void VerificaServicoClienteND(TNotaDespacho& nota);
// The material panel's choice: " Material : " and the kind appended to OBSERVACAO. False
// (nothing written) without a kind.
bool AplicaTipoMaterialND(TNotaDespacho& nota, const QString& tipo);
// The clear-recipient button: the release is recorded and the recipient emptied.
void LiberaDestinatarioND(TNotaDespacho& nota);
