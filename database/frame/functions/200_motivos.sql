-- The registry of reasons for a change and the reason of the session: the record procedures of
-- reason types, reasons and their configured fields, the reasons offered to a company group,
-- and the statement that keeps the reason chosen in the session table USUARIO, where the save
-- procedures of every area read it.

-- Saves a reason type. A new type takes the next free number; rettp_motivo gives back the
-- type saved.
create function dbo.stored_iae_motivos_tipo(tipo varchar(1), tp_motivo integer,
                                            ds_motivo_tipo varchar(255), acao_web varchar(1) default null,
                                            session varchar(50) default null,
                                            inout rettp_motivo integer default null)
language plpgsql as $$
declare
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  if stored_iae_motivos_tipo.tipo = 'E' then
    delete from dbo.motivos_tipo t where t.tp_motivo = stored_iae_motivos_tipo.tp_motivo;
    if not found then
      raise exception 'Tipo de motivo não cadastrado.';
    end if;
    rettp_motivo := stored_iae_motivos_tipo.tp_motivo;
    return;
  end if;
  if coalesce(btrim(stored_iae_motivos_tipo.ds_motivo_tipo), '') = '' then
    raise exception 'Informe a descrição do tipo de motivo.';
  end if;
  if stored_iae_motivos_tipo.tipo = 'I' then
    -- Two clerks adding types at the same moment must not take the same number.
    lock table dbo.motivos_tipo in share row exclusive mode;
    insert into dbo.motivos_tipo as t (tp_motivo, ds_motivo_tipo, usua_inclusao, dt_inclusao)
    select coalesce(max(m.tp_motivo), 0) + 1, btrim(stored_iae_motivos_tipo.ds_motivo_tipo), usuario, localtimestamp
      from dbo.motivos_tipo m
    returning t.tp_motivo into rettp_motivo;
  elsif stored_iae_motivos_tipo.tipo = 'A' then
    update dbo.motivos_tipo t
       set ds_motivo_tipo = btrim(stored_iae_motivos_tipo.ds_motivo_tipo), usua_alteracao = usuario, dt_alteracao = localtimestamp
     where t.tp_motivo = stored_iae_motivos_tipo.tp_motivo;
    if not found then
      raise exception 'Tipo de motivo não cadastrado.';
    end if;
    rettp_motivo := stored_iae_motivos_tipo.tp_motivo;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_motivos_tipo.tipo;
  end if;
end;
$$;

-- Saves a reason. A new reason takes the next number within its type; rettp_motivo and retseq
-- give back the reason saved.
create function dbo.stored_iae_motivos(tipo varchar(1), tp_motivo integer, seq integer,
                                       ds_motivo varchar(255), cd_motivo varchar(7), tp_inativo boolean,
                                       tp_pareto varchar(1), id_korvgrupo integer, email varchar(255),
                                       informa_nd_original varchar(1),
                                       data_emissao_igual_nd_original varchar(1),
                                       acao_web varchar(1) default null, session varchar(50) default null,
                                       inout rettp_motivo integer default null,
                                       inout retseq integer default null)
language plpgsql as $$
declare
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  rettp_motivo := stored_iae_motivos.tp_motivo;
  if stored_iae_motivos.tipo = 'E' then
    delete from dbo.motivos m where m.tp_motivo = stored_iae_motivos.tp_motivo and m.seq = stored_iae_motivos.seq;
    if not found then
      raise exception 'Motivo não cadastrado.';
    end if;
    retseq := stored_iae_motivos.seq;
    return;
  end if;
  if stored_iae_motivos.tp_motivo is null or not exists (select 1 from dbo.motivos_tipo t where t.tp_motivo = stored_iae_motivos.tp_motivo) then
    raise exception 'Informe o tipo do motivo.';
  end if;
  if coalesce(btrim(stored_iae_motivos.ds_motivo), '') = '' then
    raise exception 'Informe a descrição do motivo.';
  end if;
  if stored_iae_motivos.tipo = 'I' then
    -- The type's row serialises the numbering of its reasons.
    perform 1 from dbo.motivos_tipo t where t.tp_motivo = stored_iae_motivos.tp_motivo for update;
    insert into dbo.motivos as m (tp_motivo, seq, ds_motivo, cd_motivo, tp_inativo, tp_pareto, id_korvgrupo,
                                  email, informa_nd_original, data_emissao_igual_nd_original,
                                  usua_inclusao, dt_inclusao)
    select stored_iae_motivos.tp_motivo, coalesce(max(x.seq), 0) + 1, btrim(stored_iae_motivos.ds_motivo), stored_iae_motivos.cd_motivo,
           coalesce(stored_iae_motivos.tp_inativo, false), stored_iae_motivos.tp_pareto, stored_iae_motivos.id_korvgrupo, stored_iae_motivos.email,
           coalesce(stored_iae_motivos.informa_nd_original, 'N'), coalesce(stored_iae_motivos.data_emissao_igual_nd_original, 'N'),
           usuario, localtimestamp
      from dbo.motivos x where x.tp_motivo = stored_iae_motivos.tp_motivo
    returning m.seq into retseq;
  elsif stored_iae_motivos.tipo = 'A' then
    update dbo.motivos m
       set ds_motivo = btrim(stored_iae_motivos.ds_motivo), cd_motivo = stored_iae_motivos.cd_motivo, tp_inativo = coalesce(stored_iae_motivos.tp_inativo, false),
           tp_pareto = stored_iae_motivos.tp_pareto, id_korvgrupo = stored_iae_motivos.id_korvgrupo, email = stored_iae_motivos.email,
           informa_nd_original = coalesce(stored_iae_motivos.informa_nd_original, 'N'),
           data_emissao_igual_nd_original = coalesce(stored_iae_motivos.data_emissao_igual_nd_original, 'N'),
           usua_alteracao = usuario, dt_alteracao = localtimestamp
     where m.tp_motivo = stored_iae_motivos.tp_motivo and m.seq = stored_iae_motivos.seq;
    if not found then
      raise exception 'Motivo não cadastrado.';
    end if;
    retseq := stored_iae_motivos.seq;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_motivos.tipo;
  end if;
end;
$$;

-- The fields the reasons of a type may configure.
create function dbo.stored_define_motivos_campos(tp_motivo integer)
returns table (campo integer, comentario varchar)
language sql stable as $$
  select d.campo, d.comentario from dbo.motivos_campos_definicao d where d.tp_motivo = $1 order by d.campo
$$;

-- Saves the value of one configured field of a reason; ret_msg carries a warning for the
-- screen (empty when all went well).
create function dbo.stored_iae_motivos_campos(tipo varchar(1), tp_motivo integer, seq integer,
                                              campo varchar(255), vl_campo varchar(1000),
                                              inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
begin
  ret_msg := '';
  if stored_iae_motivos_campos.tipo = 'E' then
    delete from dbo.motivos_campos c where c.tp_motivo = stored_iae_motivos_campos.tp_motivo and c.seq = stored_iae_motivos_campos.seq and c.campo = stored_iae_motivos_campos.campo;
    return;
  end if;
  if coalesce(btrim(stored_iae_motivos_campos.campo), '') = '' then
    raise exception 'Selecione um campo!';
  end if;
  if stored_iae_motivos_campos.tipo = 'I' and exists (select 1 from dbo.motivos_campos c
                               where c.tp_motivo = stored_iae_motivos_campos.tp_motivo and c.seq = stored_iae_motivos_campos.seq and c.campo = btrim(stored_iae_motivos_campos.campo)) then
    ret_msg := 'Campo já configurado para este motivo.';
    return;
  end if;
  insert into dbo.motivos_campos as c (tp_motivo, seq, campo, vl_campo, usuario)
  values (stored_iae_motivos_campos.tp_motivo, stored_iae_motivos_campos.seq, btrim(stored_iae_motivos_campos.campo), stored_iae_motivos_campos.vl_campo, left(dbo.getusuariosessao(), 15))
  on conflict on constraint motivos_campos_pkey do update set vl_campo = excluded.vl_campo, usuario = excluded.usuario;
end;
$$;

-- The active reasons of a type offered to a company group, as the lists show them: the
-- description, " - " and the number. A group with reasons of its own for the type gets only
-- those.
create function dbo.motivos_oferecidos(tp_motivo integer, cod_grupoempresa integer)
returns table (seq integer, item text, informa_nd_original varchar)
language sql stable as $$
  with ativos as (
    select m.seq, m.ds_motivo, m.informa_nd_original
      from dbo.motivos m
     where m.tp_motivo = $1 and not m.tp_inativo),
  do_grupo as (
    select a.* from ativos a
     where exists (select 1 from dbo.motivos_grupoempresa g
                    where g.tp_motivo = $1 and g.seq = a.seq and g.grupoempresa = $2))
  select a.seq, a.ds_motivo || ' - ' || a.seq, a.informa_nd_original
    from ativos a
   where not exists (select 1 from do_grupo) or a.seq in (select seq from do_grupo)
   order by 2
$$;

-- Keeps the reason chosen in the session's USUARIO row, where the next save procedure of the
-- session reads it.
create function dbo.gravamotivosessao(observacao varchar(500), id_motivo integer, id_tp_motivo integer,
                                      numero_nd integer, cod_grupoempresa_nd integer)
returns void
language plpgsql as $$
begin
  update pg_temp.usuario u
     set observacao = gravamotivosessao.observacao,
         id_motivo = gravamotivosessao.id_motivo,
         id_tp_motivo = gravamotivosessao.id_tp_motivo,
         numero_nd = gravamotivosessao.numero_nd,
         cod_grupoempresa_nd = gravamotivosessao.cod_grupoempresa_nd;
end;
$$;
