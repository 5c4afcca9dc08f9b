-- Client groups: a three-letter sigla that keys every client tariff table of the four modes and
-- every surcharge set, and that each client names per mode; "PAD" is the standard group of
-- clients without a commercial agreement.
create table dbo.grupocliente (
  sigla                varchar(3) primary key check (sigla = upper(sigla) and btrim(sigla) <> ''),
  descricao            varchar(40) not null check (btrim(descricao) <> ''),
  complemento          varchar(255),
  rp_atualiza_imposto  boolean not null default true
);

comment on table dbo.grupocliente is 'Grupo de Cliente';
