-- Record procedure of the miscellaneous document types (dbo.docto_diversos), keyed by the sigla:
-- "I" adds a type under a sigla no other type has, "A" changes the type of that sigla, "E"
-- removes it unless a document, a fee or a pouch still refers to it. `retsigla` gives back the
-- sigla as kept (trimmed, upper case).
create function dbo.stored_iae_docto_diversos(
  sigla_docto varchar(5), desc_docto varchar(50), usuario varchar(15), tipo varchar(1),
  destinatario varchar(255), id_setor integer, obrigatorio boolean, is_nd boolean, retornavel boolean,
  inout retsigla varchar(5))
language plpgsql as $$
declare
  sigla varchar(5) := upper(btrim(stored_iae_docto_diversos.sigla_docto));
  descricao varchar(50) := upper(btrim(stored_iae_docto_diversos.desc_docto));
  id integer;
begin
  retsigla := sigla;
  select d.id_docto into id from dbo.docto_diversos d where d.sigla_docto = sigla order by d.id_docto limit 1;

  if stored_iae_docto_diversos.tipo = 'E' then
    if id is null then
      raise exception 'Documento % não cadastrado.', sigla;
    end if;
    if exists (select 1 from dbo.malote_agentes_item i where i.seq_tpdocto = id) then
      raise exception 'O documento % está em uso e não pode ser excluído.', sigla;
    end if;
    begin
      delete from dbo.docto_diversos d where d.id_docto = id;
    exception when foreign_key_violation then
      raise exception 'O documento % está em uso e não pode ser excluído.', sigla;
    end;
    return;
  end if;

  if coalesce(sigla, '') = '' or coalesce(descricao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if stored_iae_docto_diversos.id_setor is not null
     and not exists (select 1 from dbo.korvgrupo g where g.idgrupo = stored_iae_docto_diversos.id_setor) then
    raise exception 'Setor Responsável não Existe.';
  end if;

  if stored_iae_docto_diversos.tipo = 'I' then
    if id is not null then
      raise exception 'Já existe um documento com a sigla %.', sigla;
    end if;
    insert into dbo.docto_diversos (sigla_docto, desc_docto, usuario, destinatario, id_setor, obrigatorio, is_nd,
                                    retornavel)
    values (sigla, descricao, nullif(btrim(stored_iae_docto_diversos.usuario), ''),
            stored_iae_docto_diversos.destinatario, stored_iae_docto_diversos.id_setor,
            coalesce(stored_iae_docto_diversos.obrigatorio, false), coalesce(stored_iae_docto_diversos.is_nd, false),
            coalesce(stored_iae_docto_diversos.retornavel, false));
  elsif stored_iae_docto_diversos.tipo = 'A' then
    if id is null then
      raise exception 'Documento % não cadastrado.', sigla;
    end if;
    update dbo.docto_diversos d
       set desc_docto = descricao, usuario = nullif(btrim(stored_iae_docto_diversos.usuario), ''),
           destinatario = stored_iae_docto_diversos.destinatario, id_setor = stored_iae_docto_diversos.id_setor,
           obrigatorio = coalesce(stored_iae_docto_diversos.obrigatorio, false),
           is_nd = coalesce(stored_iae_docto_diversos.is_nd, false),
           retornavel = coalesce(stored_iae_docto_diversos.retornavel, false)
     where d.id_docto = id;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_docto_diversos.tipo;
  end if;
end;
$$;
