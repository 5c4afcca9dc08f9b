-- The operation modals allowed for each goods content.
create table dbo.conteudo_modal (
  id_conteudo  integer not null references dbo.conteudo (id_conteudo) on delete cascade,
  id_modal     integer not null references dbo.operacao_modal (id_modal) on delete cascade,
  primary key (id_conteudo, id_modal)
);
create index conteudo_modal_id_modal on dbo.conteudo_modal (id_modal);
create index conteudo_embalagem_id_embalagem on dbo.conteudo_embalagem (id_embalagem);

-- Whether a modal is an emergency one and whether it asks for the kilometres run.
alter table dbo.operacao_modal
  add column tp_emergencia boolean not null default false,
  add column tp_exigekm boolean not null default false;
