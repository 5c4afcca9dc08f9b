-- Unproductive pick-ups worked off (dbo.coleta_improdutiva): the three lists of the screen, the
-- two decisions, the check whether not charging needs a reason, and the sheet that sets rows
-- inactive. Dates of the lists are texts "dd/mm/yyyy hh:mm".

create function dbo.texto_data_hora_lista(momento timestamp) returns varchar
language sql immutable as $$
  select to_char($1, 'DD/MM/YYYY HH24:MI')::varchar
$$;

-- Undecided rows, not inactive, oldest first; a null group or number does not filter.
create function dbo.lista_coleta_improdutiva_gerar(grupo integer, coleta integer)
returns table (cod_grupoempresa_coleta integer, numero_coleta integer, dh_inclusao varchar,
               cod_cnpj_cpf_remetente varchar, nome_remetente varchar, data_hora_para_coleta varchar)
language sql stable as $$
  select i.cod_grupoempresa_coleta, i.numero_coleta, dbo.texto_data_hora_lista(i.dh_inclusao),
         c.cod_cnpj_cpf_remetente, cl.nome, dbo.texto_data_hora_lista(c.data_hora_para_coleta)
    from dbo.coleta_improdutiva i
    join dbo.coleta c on c.cod_grupoempresa = i.cod_grupoempresa_coleta and c.numero_coleta = i.numero_coleta
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
   where i.gerar_nova_coleta is null and i.tp_inativo = 0
     and (i.cod_grupoempresa_coleta = $1 or $1 is null) and (i.numero_coleta = $2 or $2 is null)
   order by i.dh_inclusao, i.cod_grupoempresa_coleta, i.numero_coleta
$$;

-- Rows whose new pick-up was decided and whose charge was not (`inativas`: the inactive rows
-- instead, with who set them inactive and when).
create function dbo.lista_coleta_improdutiva_cobrar(grupo integer, coleta integer, inativas boolean default false)
returns table (cod_grupoempresa_coleta integer, numero_coleta integer, dh_inclusao varchar, gerar_nova_coleta varchar,
               cod_grupoempresa_coleta_nova integer, cod_coleta_nova integer, cod_cnpj_cpf_remetente varchar,
               nome_remetente varchar, usuario_inativo varchar, dh_inativo varchar)
language sql stable as $$
  select i.cod_grupoempresa_coleta, i.numero_coleta, dbo.texto_data_hora_lista(i.dh_inclusao), i.gerar_nova_coleta,
         i.cod_grupoempresa_coleta_nova, i.cod_coleta_nova, c.cod_cnpj_cpf_remetente, cl.nome,
         i.usuario_inativo, dbo.texto_data_hora_lista(i.dh_inativo)
    from dbo.coleta_improdutiva i
    join dbo.coleta c on c.cod_grupoempresa = i.cod_grupoempresa_coleta and c.numero_coleta = i.numero_coleta
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
   where case when $3 then i.tp_inativo = 1
              else i.gerar_nova_coleta is not null and i.cobrar_coleta is null and i.tp_inativo = 0 end
     and (i.cod_grupoempresa_coleta = $1 or $1 is null) and (i.numero_coleta = $2 or $2 is null)
   order by i.dh_cobrar_coleta, i.dh_inclusao, i.cod_grupoempresa_coleta, i.numero_coleta
$$;

-- Registers the pick-up as unproductive once (the occurrence record's save, when its code is
-- flagged); a pick-up already registered keeps its row and decisions.
create function dbo.registra_coleta_improdutiva(grupo integer, coleta integer, usuario varchar)
returns void
language sql as $$
  insert into dbo.coleta_improdutiva (cod_grupoempresa_coleta, numero_coleta, usuario_inclusao)
  select c.cod_grupoempresa, c.numero_coleta, left($3, 10)
    from dbo.coleta c where c.cod_grupoempresa = $1 and c.numero_coleta = $2
  on conflict do nothing
$$;

-- The row to decide on, locked; refused when it is unknown or inactive.
create function dbo.coleta_improdutiva_para_decidir(grupo integer, coleta integer)
returns dbo.coleta_improdutiva
language plpgsql as $$
declare
  linha dbo.coleta_improdutiva;
begin
  select * into linha from dbo.coleta_improdutiva i
   where i.cod_grupoempresa_coleta = grupo and i.numero_coleta = coleta for update;
  if not found then
    raise exception 'Coleta improdutiva %-% não cadastrada.', grupo, coleta;
  end if;
  if linha.tp_inativo = 1 then
    raise exception 'Coleta improdutiva %-% está inativa.', grupo, coleta;
  end if;
  return linha;
end $$;

-- The new pick-up of an unproductive one: a copy of the order as a new "L" order of the same
-- company group, emitted now, with its destination and cubage rows; not carried out, printed or
-- linked to an import. Its pick-up time is the original's when that is still ahead, else the same
-- time of day from tomorrow. Answers the new number.
create function dbo.copia_coleta_improdutiva(grupo integer, coleta integer, usuario varchar)
returns integer
language plpgsql as $$
declare
  original dbo.coleta;
  novo integer;
  agora constant timestamp := localtimestamp(0);
begin
  select * into original from dbo.coleta c where c.cod_grupoempresa = grupo and c.numero_coleta = coleta;
  perform pg_advisory_xact_lock(hashtext('coleta'), grupo);
  select coalesce(max(c.numero_coleta), 0) + 1 into novo from dbo.coleta c where c.cod_grupoempresa = grupo;
  insert into dbo.coleta
  select (jsonb_populate_record(original, jsonb_build_object(
            'numero_coleta', novo, 'status', 'L', 'data_hora_emissao', agora, 'dt_inclusao', agora,
            'data_hora_para_coleta',
            case when original.data_hora_para_coleta > agora then original.data_hora_para_coleta
                 else (current_date + 1) + coalesce(original.data_hora_para_coleta::time, time '08:00') end,
            'data_hora_realizada', null, 'impressa', 'N', 'id_edi', null, 'usuario', left(usuario, 10),
            'usua_alteracao', null, 'dt_alteracao', null, 'status_transacao', 'OK'))).*;
  insert into dbo.coletadestino
  select (jsonb_populate_record(d, jsonb_build_object('numero_coleta', novo))).*
    from dbo.coletadestino d where d.cod_grupoempresa = grupo and d.numero_coleta = coleta;
  insert into dbo.coleta_cubagem
  select (jsonb_populate_record(k, jsonb_build_object('numero_coleta', novo))).*
    from dbo.coleta_cubagem k where k.cod_grupoempresa = grupo and k.numero_coleta = coleta;
  return novo;
end $$;

-- The first decision: "S" generates the new pick-up, "N" none; both are recorded with user and
-- time and move the row to the charge list. Needs the right "Gerar Nova Coleta".
create function dbo.stored_coleta_improdutiva_gera_nova_coleta(cod_grupoempresa_coleta integer, cod_coleta integer,
                                                               gerar_nova_coleta varchar(1), usuario varchar(10))
returns void
language plpgsql as $$
declare
  linha dbo.coleta_improdutiva;
  quem constant varchar(10) := dbo.usuario_carimbo(usuario);
  nova integer;
begin
  perform dbo.exige_menu_nivel4('Operacional', 'Sac', 'Coleta Improdutiva', 'Gerar Nova Coleta');
  if gerar_nova_coleta is null or gerar_nova_coleta not in ('S', 'N') then
    raise exception 'Decisão "%" inválida para Gerar Nova Coleta: informe S ou N.', coalesce(gerar_nova_coleta, '');
  end if;
  linha := dbo.coleta_improdutiva_para_decidir(cod_grupoempresa_coleta, cod_coleta);
  if linha.gerar_nova_coleta is not null then
    raise exception 'Coleta improdutiva %-% já teve a nova coleta decidida ("%").', cod_grupoempresa_coleta, cod_coleta,
      linha.gerar_nova_coleta;
  end if;
  if gerar_nova_coleta = 'S' then
    nova := dbo.copia_coleta_improdutiva(cod_grupoempresa_coleta, cod_coleta, quem);
  end if;
  update dbo.coleta_improdutiva i
     set gerar_nova_coleta = stored_coleta_improdutiva_gera_nova_coleta.gerar_nova_coleta,
         usuario_gerar_nova_coleta = quem, dh_gerar_nova_coleta = localtimestamp(0),
         cod_grupoempresa_coleta_nova = case when nova is not null
                                             then stored_coleta_improdutiva_gera_nova_coleta.cod_grupoempresa_coleta end,
         cod_coleta_nova = nova
   where i.cod_grupoempresa_coleta = stored_coleta_improdutiva_gera_nova_coleta.cod_grupoempresa_coleta
     and i.numero_coleta = cod_coleta;
end $$;

-- Whether not charging the trip needs a reason: "S" when the pick-up's payer is a client that is
-- paid for unproductive pick-ups (cliente.remunera_coleta_improdutiva).
create function dbo.stored_coleta_improdutiva_verifica_justificativa_cobranca(cod_grupoempresa_coleta integer,
                                                                              cod_coleta integer,
                                                                              out exige_justificativa varchar(1))
language plpgsql stable as $$
begin
  select case when coalesce(cl.remunera_coleta_improdutiva, false) then 'S' else 'N' end into exige_justificativa
    from dbo.coleta c
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = case c.pagador when 'F' then c.cod_cnpj_cpf_destinatario
                                                                    when 'T' then c.cod_cnpj_cpf_terceiro
                                                                    else c.cod_cnpj_cpf_remetente end
   where c.cod_grupoempresa = cod_grupoempresa_coleta and c.numero_coleta = cod_coleta;
  exige_justificativa := coalesce(exige_justificativa, 'N');
end $$;

-- The second decision: charge the trip ("S") or not ("N"), with user and time. Not charging a
-- trip that needs a reason takes the reason of type 21 the session's reason dialog stored in
-- #usuario (refused without one) and forgets it. Needs the right "Cobrar Coleta".
create function dbo.stored_coleta_improdutiva_cobrar_coleta(cod_grupoempresa_coleta integer, cod_coleta integer,
                                                            cobrar_coleta varchar(1), usuario varchar(10))
returns void
language plpgsql as $$
declare
  linha dbo.coleta_improdutiva;
  motivo integer;
  tipo_motivo integer;
  observacao varchar(500);
begin
  perform dbo.exige_menu_nivel4('Operacional', 'Sac', 'Coleta Improdutiva', 'Cobrar Coleta');
  if cobrar_coleta is null or cobrar_coleta not in ('S', 'N') then
    raise exception 'Decisão "%" inválida para Cobrar Coleta: informe S ou N.', coalesce(cobrar_coleta, '');
  end if;
  linha := dbo.coleta_improdutiva_para_decidir(cod_grupoempresa_coleta, cod_coleta);
  if linha.gerar_nova_coleta is null then
    raise exception 'Coleta improdutiva %-%: decida antes se uma nova coleta será gerada.', cod_grupoempresa_coleta, cod_coleta;
  end if;
  if linha.cobrar_coleta is not null then
    raise exception 'Coleta improdutiva %-% já teve a cobrança decidida ("%").', cod_grupoempresa_coleta, cod_coleta,
      linha.cobrar_coleta;
  end if;
  if cobrar_coleta = 'N'
     and (dbo.stored_coleta_improdutiva_verifica_justificativa_cobranca(cod_grupoempresa_coleta, cod_coleta)) = 'S' then
    if to_regclass('pg_temp.usuario') is not null then
      execute 'select u.id_motivo, u.id_tp_motivo, u.observacao from pg_temp.usuario u limit 1'
        into motivo, tipo_motivo, observacao;
    end if;
    if motivo is null or tipo_motivo is distinct from 21 then
      raise exception 'Informe o motivo para não cobrar a coleta improdutiva.';
    end if;
    execute 'update pg_temp.usuario set id_motivo = null, id_tp_motivo = null, observacao = null';
  end if;
  update dbo.coleta_improdutiva i
     set cobrar_coleta = stored_coleta_improdutiva_cobrar_coleta.cobrar_coleta,
         usuario_cobrar_coleta = dbo.usuario_carimbo(usuario), dh_cobrar_coleta = localtimestamp(0),
         id_motivo_nao_cobrar = motivo, obs_nao_cobrar = observacao
   where i.cod_grupoempresa_coleta = stored_coleta_improdutiva_cobrar_coleta.cod_grupoempresa_coleta
     and i.numero_coleta = cod_coleta;
end $$;

-- Sets inactive the unproductive pick-ups of the session's imported sheet whose INATIVO is "S"
-- (other rows are ignored), with user and time: all or none, a key without an unproductive
-- pick-up refuses the sheet naming it. Needs the right "Inativar Coletas Improdutivas".
create function dbo.stored_importa_coleta_improdutiva_inativar()
returns integer
language plpgsql as $$
declare
  faltando record;
  feitas integer;
begin
  perform dbo.exige_menu_nivel4('Operacional', 'Sac', 'Coleta Improdutiva', 'Inativar Coletas Improdutivas');
  select a.cod_grupoempresa_coleta, a.numero_coleta into faltando
    from pg_temp.auximportacaocoletaimprodutiva a
   where upper(btrim(a.inativo)) = 'S'
     and not exists (select 1 from dbo.coleta_improdutiva i
                      where i.cod_grupoempresa_coleta = a.cod_grupoempresa_coleta and i.numero_coleta = a.numero_coleta)
   limit 1;
  if found then
    raise exception 'Coleta improdutiva %-% não encontrada; nada foi inativado.',
      coalesce(faltando.cod_grupoempresa_coleta::text, '?'), coalesce(faltando.numero_coleta::text, '?');
  end if;
  update dbo.coleta_improdutiva i
     set tp_inativo = 1, usuario_inativo = dbo.usuario_carimbo(null), dh_inativo = localtimestamp(0)
    from (select distinct a.cod_grupoempresa_coleta, a.numero_coleta from pg_temp.auximportacaocoletaimprodutiva a
           where upper(btrim(a.inativo)) = 'S') s
   where i.cod_grupoempresa_coleta = s.cod_grupoempresa_coleta and i.numero_coleta = s.numero_coleta
     and i.tp_inativo = 0;
  get diagnostics feitas = row_count;
  return feitas;
end $$;
