-- Parties of a dispatch note: the customer lists that switch behaviour by CNPJ root, and the
-- log of the releases of a recipient's data for editing.

-- Customer lists: each row puts one CNPJ root (the first eight characters of a tax id, digits
-- or upper-case letters) on a list.
--   AVISO_HOUSE_CTRC    sender or recipient: the house or CTRC document must be issued
--   PROTOCOLO_ASSINADO  any party: the client's signed protocol goes back with the cargo
--   TIPO_MATERIAL       the paying party: the kind of material is asked for
--   PROJETO_ID          the paying party: a project id is asked for
create table dbo.cliente_lista_raiz (
  lista          varchar(20) not null check (lista in ('AVISO_HOUSE_CTRC', 'PROTOCOLO_ASSINADO',
                                                   'TIPO_MATERIAL', 'PROJETO_ID')),
  raiz           dbo.raiz_cnpj not null,
  usua_inclusao  varchar(10),
  dt_inclusao    timestamp not null default localtimestamp,
  primary key (lista, raiz)
);
comment on table dbo.cliente_lista_raiz is 'Listas de Clientes por Raiz de CNPJ';

-- Who released the recipient of a saved dispatch note for editing, and when.
create table dbo.nota_despacho_liberacao_cliente (
  id                bigint generated always as identity primary key,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  cod_cnpj_cpf      varchar(14),
  usuario           varchar(10),
  dt_liberacao      timestamp not null default localtimestamp
);
create index nota_despacho_liberacao_cliente_nd on dbo.nota_despacho_liberacao_cliente (cod_grupoempresa, numero_nd);

-- The senders and recipients the notes have named, each distinct address once: what the party
-- lookups of the note screens list to copy a party already used. Filled by the notes' own
-- trigger (dbo.registra_partes_nd), so a lookup reads the addresses, not every note that carries
-- them; an address stays listed after its notes change.
create table dbo.remetente_anterior_nd (
  rem_cod_cnpj_cpf  varchar(14),
  rem_nome          varchar(100) not null,
  rem_siglaaerea    varchar(3),
  rem_endereco      varchar(40),
  rem_fone          varchar(20),
  rem_bairro        varchar(20),
  rem_cidade        varchar(50),
  rem_estado        varchar(2),
  rem_cep           varchar(8),
  unique nulls not distinct (rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco, rem_fone, rem_bairro,
                             rem_cidade, rem_estado, rem_cep)
);
select dbo.indexa_pesquisa('dbo.remetente_anterior_nd', 'rem_nome', 'rem_endereco');

create table dbo.destinatario_anterior_nd (
  dest_cod_cnpj_cpf  varchar(14),
  dest_nome          varchar(100) not null,
  dest_siglaaerea    varchar(3),
  dest_endereco      varchar(40),
  dest_fone          varchar(20),
  dest_bairro        varchar(20),
  dest_cidade        varchar(50),
  dest_estado        varchar(2),
  dest_cep           varchar(8),
  dest_localizacao   varchar(1),
  unique nulls not distinct (dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_endereco, dest_fone, dest_bairro,
                             dest_cidade, dest_estado, dest_cep, dest_localizacao)
);
select dbo.indexa_pesquisa('dbo.destinatario_anterior_nd', 'dest_nome', 'dest_endereco');
