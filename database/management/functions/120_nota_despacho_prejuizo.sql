-- The loss cases of dispatch notes and their occurrence records.

-- A whole number typed in a sheet ("7", or "7.0" from a number cell), else null.
create function dbo.inteiro_planilha(texto text) returns integer
language sql immutable as $$
  select case when btrim(coalesce(texto, '')) ~ '^\d{1,9}(\.0+)?$' then split_part(btrim(texto), '.', 1)::integer end
$$;

-- Saves a case, new or changed. The ND must exist; the author and the time are the session's
-- user and the server's clock, whatever the caller sends.
create function dbo.stored_atualiza_nota_despacho_prejuizo(cod_grupoempresa integer, numero_nd integer,
                                                           motivo_prejuizo varchar(500),
                                                           usuario_inclusao_motivo varchar(10),
                                                           data_inclusao_motivo timestamp)
returns void
language plpgsql as $$
declare
  grupo integer := stored_atualiza_nota_despacho_prejuizo.cod_grupoempresa;
  nd integer := stored_atualiza_nota_despacho_prejuizo.numero_nd;
begin
  if grupo is null or nd is null then
    raise exception 'Informe o Grupo e a Nota de Despacho.';
  end if;
  if not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = grupo and n.numero_nd = nd) then
    raise exception 'Nota de Despacho % do Grupo % não cadastrada.', nd, grupo;
  end if;
  insert into dbo.nota_despacho_prejuizo as p (cod_grupoempresa, numero_nd, motivo_prejuizo, usuario_inclusao_motivo,
                                               data_inclusao_motivo)
  values (grupo, nd, upper(btrim(stored_atualiza_nota_despacho_prejuizo.motivo_prejuizo)),
          dbo.usuario_carimbo(stored_atualiza_nota_despacho_prejuizo.usuario_inclusao_motivo), localtimestamp(0))
  on conflict on constraint nota_despacho_prejuizo_pkey do update
    set motivo_prejuizo = excluded.motivo_prejuizo, usuario_inclusao_motivo = excluded.usuario_inclusao_motivo,
        data_inclusao_motivo = excluded.data_inclusao_motivo;
end $$;

-- A case is resolved when none of its records is pending.
create function dbo.atualiza_status_nota_despacho_prejuizo(grupo integer, nd integer)
returns void
language sql as $$
  update dbo.nota_despacho_prejuizo p
     set status = case when exists (select 1 from dbo.nota_despacho_prejuizo_historico h
                                     where h.cod_grupoempresa = $1 and h.numero_nd = $2 and h.status = 'P')
                       then 'P' else 'R' end
   where p.cod_grupoempresa = $1 and p.numero_nd = $2
$$;

-- Record procedure of an occurrence record ("I" or "A"). A new record takes the case's next
-- number while the case is locked; a resolved record is never changed (a new one is added); a
-- change keeps the occurrence text as written. The justification is stamped with the session's
-- user and the server's clock whenever it changes; the dates sent are not used.
create function dbo.stored_iae_nota_despacho_prejuizo_historico(
  tipo varchar(1), seq integer, cod_grupoempresa integer, numero_nd integer, id_tipo integer,
  id_responsavel integer, status varchar(1), ocorrencia varchar(1000), justificativa varchar(1000),
  data_inclusao timestamp, usuario_inclusao varchar(10), data_alteracao timestamp, usuario_alteracao varchar(10),
  inout ret_seq integer)
language plpgsql as $$
declare
  p alias for $1;
  grupo integer := stored_iae_nota_despacho_prejuizo_historico.cod_grupoempresa;
  nd integer := stored_iae_nota_despacho_prejuizo_historico.numero_nd;
  numero integer := stored_iae_nota_despacho_prejuizo_historico.seq;
  situacao varchar(1) := coalesce(nullif(upper(btrim(stored_iae_nota_despacho_prejuizo_historico.status)), ''), 'P');
  texto_justificativa varchar(1000) := nullif(upper(btrim(stored_iae_nota_despacho_prejuizo_historico.justificativa)), '');
  gravado dbo.nota_despacho_prejuizo_historico;
  usuario varchar(15) := dbo.usuario_carimbo(null);
begin
  perform 1 from dbo.nota_despacho_prejuizo c where c.cod_grupoempresa = grupo and c.numero_nd = nd for update;
  if not found then
    raise exception 'Caso da Nota de Despacho % do Grupo % não cadastrado.', nd, grupo;
  end if;
  if situacao not in ('P', 'R') then
    raise exception 'Status inválido: %.', situacao;
  end if;
  if stored_iae_nota_despacho_prejuizo_historico.id_tipo is null
     or not exists (select 1 from dbo.analise_resultado_tipo_ocorrencia t
                     where t.id_tipo = stored_iae_nota_despacho_prejuizo_historico.id_tipo) then
    raise exception 'Tipo de Ocorrência não Existe.';
  end if;
  if stored_iae_nota_despacho_prejuizo_historico.id_responsavel is not null
     and not exists (select 1 from dbo.korvgrupo g where g.idgrupo = stored_iae_nota_despacho_prejuizo_historico.id_responsavel) then
    raise exception 'Responsável não Existe.';
  end if;

  if p = 'I' then
    select coalesce(max(h.seq), 0) + 1 into numero from dbo.nota_despacho_prejuizo_historico h
     where h.cod_grupoempresa = grupo and h.numero_nd = nd;
    insert into dbo.nota_despacho_prejuizo_historico as h
      (cod_grupoempresa, numero_nd, seq, id_tipo, id_responsavel, status, ocorrencia, justificativa, data_inclusao,
       usuario_inclusao, data_justificativa, usuario_justificativa)
    values (grupo, nd, numero, stored_iae_nota_despacho_prejuizo_historico.id_tipo,
            stored_iae_nota_despacho_prejuizo_historico.id_responsavel, situacao,
            upper(btrim(stored_iae_nota_despacho_prejuizo_historico.ocorrencia)), texto_justificativa,
            localtimestamp(0), left(usuario, 10),
            case when texto_justificativa is not null then localtimestamp(0) end,
            case when texto_justificativa is not null then usuario end);
  elsif p = 'A' then
    select * into gravado from dbo.nota_despacho_prejuizo_historico h
     where h.cod_grupoempresa = grupo and h.numero_nd = nd and h.seq = numero for update;
    if not found then
      raise exception 'Ocorrência % não cadastrada.', numero;
    end if;
    if gravado.status = 'R' then
      raise exception 'Não é permitido alterar ocorrências com o status Resolvido. Por favor inclua um novo histórico';
    end if;
    update dbo.nota_despacho_prejuizo_historico h
       set id_tipo = stored_iae_nota_despacho_prejuizo_historico.id_tipo,
           id_responsavel = stored_iae_nota_despacho_prejuizo_historico.id_responsavel,
           status = situacao, justificativa = texto_justificativa,
           data_alteracao = localtimestamp(0), usuario_alteracao = left(usuario, 10),
           data_justificativa = case when texto_justificativa is distinct from gravado.justificativa
                                     then localtimestamp(0) else gravado.data_justificativa end,
           usuario_justificativa = case when texto_justificativa is distinct from gravado.justificativa
                                        then usuario else gravado.usuario_justificativa end
     where h.cod_grupoempresa = grupo and h.numero_nd = nd and h.seq = numero;
  else
    raise exception 'Tipo de operação inválido: %.', p;
  end if;
  perform dbo.atualiza_status_nota_despacho_prejuizo(grupo, nd);
  ret_seq := numero;
end $$;

-- What is still pending in a case: how many records and which sectors; empty when none.
create function dbo.stored_nota_despacho_prejuizo_historico_pendente(cod_grupoempresa integer, numero_nd integer,
                                                                     out ret_pendente varchar(255))
language sql stable as $$
  select case when count(*) = 0 then ''
              else left(count(*) || ' pendente(s): '
                        || string_agg(distinct coalesce(g.grupo, h.id_responsavel::text, 'SEM RESPONSÁVEL'), ', '), 255)
         end
    from dbo.nota_despacho_prejuizo_historico h
    left join dbo.korvgrupo g on g.idgrupo = h.id_responsavel
   where h.cod_grupoempresa = $1 and h.numero_nd = $2 and h.status = 'P'
$$;

-- Who justified a case last, and when (both null when nobody did).
create function dbo.stored_nota_despacho_prejuizo_ultima_justificativa(cod_grupoempresa integer, numero_nd integer,
                                                                       out usuario_justificativa varchar(15),
                                                                       out data_justificativa timestamp)
language sql stable as $$
  select h.usuario_justificativa, h.data_justificativa
    from (select 1) um
    left join lateral (select h.usuario_justificativa, h.data_justificativa
                         from dbo.nota_despacho_prejuizo_historico h
                        where h.cod_grupoempresa = $1 and h.numero_nd = $2 and h.data_justificativa is not null
                        order by h.data_justificativa desc, h.seq desc limit 1) h on true
$$;

-- The session's working table of the occurrence import, made ready empty.
create function dbo.prepara_importacao_nota_despacho_prejuizo()
returns void
language plpgsql as $$
begin
  create temp table if not exists nota_despacho_prejuizo_importacao (
    linha integer, grupo integer, nd integer, responsavel integer, tipo integer, status varchar(1),
    ocorrencia varchar(1000), erro text);
  truncate nota_despacho_prejuizo_importacao;
end $$;

-- Imports the occurrence records staged in the session's auxnota_despacho_prejuizo, in one
-- statement: the missing cases are opened and each row becomes a new record of its case. A row
-- with an unknown ND, type, sector or status refuses the whole sheet, naming its row.
create function dbo.stored_importa_nota_despacho_prejuizo()
returns integer
language plpgsql as $$
declare
  ruim record;
  gravadas integer;
  usuario varchar(15) := dbo.usuario_carimbo(null);
begin
  perform dbo.prepara_importacao_nota_despacho_prejuizo();
  insert into nota_despacho_prejuizo_importacao (linha, grupo, nd, responsavel, tipo, status, ocorrencia)
  select a.linha, dbo.inteiro_planilha(a.grupo), dbo.inteiro_planilha(a.nd), dbo.inteiro_planilha(a.responsavel),
         dbo.inteiro_planilha(a.codigo_ocorrencia),
         case upper(btrim(coalesce(a.status, ''))) when '' then 'P' when 'P' then 'P' when 'PENDENTE' then 'P'
                                                   when 'R' then 'R' when 'RESOLVIDA' then 'R' end,
         left(upper(btrim(a.ocorrencia)), 1000)
    from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from pg_temp.auxnota_despacho_prejuizo x) a;

  update nota_despacho_prejuizo_importacao i
     set erro = case
       when i.grupo is null or i.nd is null
            or not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = i.grupo and n.numero_nd = i.nd)
         then 'Nota de Despacho não cadastrada'
       when i.tipo is null
            or not exists (select 1 from dbo.analise_resultado_tipo_ocorrencia t where t.id_tipo = i.tipo)
         then 'Código de Ocorrência não cadastrado'
       when i.responsavel is not null and not exists (select 1 from dbo.korvgrupo g where g.idgrupo = i.responsavel)
         then 'Responsável não cadastrado'
       when i.status is null then 'Status inválido'
     end;
  select i.linha, i.erro into ruim from nota_despacho_prejuizo_importacao i where i.erro is not null
   order by i.linha limit 1;
  if found then
    raise exception 'Linha %: %. Nada foi importado.', ruim.linha, ruim.erro;
  end if;

  insert into dbo.nota_despacho_prejuizo (cod_grupoempresa, numero_nd, usuario_inclusao_motivo, data_inclusao_motivo)
  select distinct i.grupo, i.nd, left(usuario, 10), localtimestamp(0) from nota_despacho_prejuizo_importacao i
  on conflict do nothing;
  -- The cases are locked in key order, then each row takes the next number of its case.
  perform 1 from dbo.nota_despacho_prejuizo c
    join (select distinct grupo, nd from nota_despacho_prejuizo_importacao) i
      on i.grupo = c.cod_grupoempresa and i.nd = c.numero_nd
   order by c.cod_grupoempresa, c.numero_nd for update of c;
  insert into dbo.nota_despacho_prejuizo_historico
    (cod_grupoempresa, numero_nd, seq, id_tipo, id_responsavel, status, ocorrencia, data_inclusao, usuario_inclusao)
  select i.grupo, i.nd,
         coalesce((select max(h.seq) from dbo.nota_despacho_prejuizo_historico h
                    where h.cod_grupoempresa = i.grupo and h.numero_nd = i.nd), 0)
           + row_number() over (partition by i.grupo, i.nd order by i.linha),
         i.tipo, i.responsavel, i.status, i.ocorrencia, localtimestamp(0), left(usuario, 10)
    from nota_despacho_prejuizo_importacao i;
  get diagnostics gravadas = row_count;
  update dbo.nota_despacho_prejuizo p
     set status = case when exists (select 1 from dbo.nota_despacho_prejuizo_historico h
                                     where h.cod_grupoempresa = p.cod_grupoempresa and h.numero_nd = p.numero_nd
                                       and h.status = 'P') then 'P' else 'R' end
   where (p.cod_grupoempresa, p.numero_nd) in (select grupo, nd from nota_despacho_prejuizo_importacao);
  return gravadas;
end $$;
