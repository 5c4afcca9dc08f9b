-- The session table where an import of weekday rules checks the sheet and resolves its cities.
create function dbo.prepara_importacao_prazo_dia_semana() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_dia_semana_importacao (
    linha integer, cod_cnpj_cpf varchar(14), id_servico integer, dia_semana smallint, qt_dias_limite integer,
    hr_limite varchar(5), hr_coleta_realizada varchar(5), dias_corridos_texto text, dias_corridos boolean,
    tp_trecho varchar(50), sig_origem varchar(3), sig_destino varchar(3), localizacao_origem varchar(1),
    localizacao_destino varchar(1), cidade_origem text, uf_origem text, cod_cidade_origem integer,
    cidade_destino text, uf_destino text, cod_cidade_destino integer);
  truncate prazo_dia_semana_importacao;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA_DIA_SEMANA: the weekday rules of the staged sheet
-- (pg_temp.auxprazoentregadiasemana, one session's own table, so two clerks importing at once
-- never mix their rows), checked and resolved in one pass: the client, the service, the weekday
-- (1 Sunday .. 7 Saturday), the hours ("hh:mm"), the calendar-days mark ("S"/"N", "1"/"0",
-- "true"/"false"; blank is "N"), the segment type (blank, "1", "2", "3") with what that type names:
--   "1" origin airport code and destination city (name and state),
--   "2" both airport codes and both localities ("C" capital, "I" interior),
--   "3" origin and destination cities.
-- Values the segment type does not name are ignored. Any value not found or not valid refuses
-- the whole import, naming the sheet row (the first data row is row 2). A rule already kept for
-- the same client, service, weekday, pick-up time and segment takes the sheet's days, hour and
-- mark; the others are added. Answers how many rules were written.
create function dbo.stored_importa_prazo_entrega_dia_semana()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoentregadiasemana');
  erro text;
  alteradas integer;
  incluidas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_dia_semana();
  execute format($q$
    insert into prazo_dia_semana_importacao
    select a.linha, btrim(a.cod_cnpj_cpf), a.id_servico, a.dia_semana, a.qt_dias_limite,
           dbo.hora_prazo(a.hr_limite, 'Hora Limite'), dbo.hora_prazo(a.hr_coleta_realizada, 'Hora Coleta'),
           upper(btrim(coalesce(a.dias_corridos, ''))),
           case when upper(btrim(coalesce(a.dias_corridos, ''))) in ('S', 'SIM', '1', 'TRUE', 'VERDADEIRO') then true
                when upper(btrim(coalesce(a.dias_corridos, ''))) in ('', 'N', 'NAO', 'NÃO', '0', 'FALSE', 'FALSO') then false
           end,
           coalesce(btrim(a.tp_trecho), ''),
           case when btrim(a.tp_trecho) in ('1', '2') then upper(btrim(a.sig_origem)) end,
           case when btrim(a.tp_trecho) = '2' then upper(btrim(a.sig_destino)) end,
           case when btrim(a.tp_trecho) = '2' then upper(btrim(a.localizacao_origem)) end,
           case when btrim(a.tp_trecho) = '2' then upper(btrim(a.localizacao_destino)) end,
           btrim(a.cidade_origem), upper(btrim(a.uf_origem)),
           case when btrim(a.tp_trecho) = '3' then dbo.getcidade(btrim(a.cidade_origem), upper(left(btrim(a.uf_origem), 2))) end,
           btrim(a.cidade_destino), upper(btrim(a.uf_destino)),
           case when btrim(a.tp_trecho) in ('1', '3')
                then dbo.getcidade(btrim(a.cidade_destino), upper(left(btrim(a.uf_destino), 2))) end
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from prazo_dia_semana_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha, motivo)
    into erro
    from prazo_dia_semana_importacao i
    cross join lateral (
      select case
        when not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = i.cod_cnpj_cpf)
          then format('cliente "%s" não cadastrado.', i.cod_cnpj_cpf)
        when i.id_servico is not null and not exists (select 1 from dbo.servico s where s.id_servico = i.id_servico)
          then format('serviço %s não cadastrado.', i.id_servico)
        when i.dia_semana is null or i.dia_semana not between 1 and 7
          then 'informe o dia da semana de 1 (domingo) a 7 (sábado).'
        when i.qt_dias_limite is null or i.qt_dias_limite < 0 then 'informe a quantidade de dias.'
        when i.dias_corridos is null then format('dias corridos "%s" inválido: informe S ou N.', i.dias_corridos_texto)
        when i.tp_trecho not in ('', '1', '2', '3') then format('tipo de trecho "%s" inválido.', i.tp_trecho)
        when i.tp_trecho in ('1', '2')
             and not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_origem)
          then format('sigla aérea "%s" não cadastrada.', coalesce(i.sig_origem, ''))
        when i.tp_trecho = '2' and not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_destino)
          then format('sigla aérea "%s" não cadastrada.', coalesce(i.sig_destino, ''))
        when i.tp_trecho = '2' and (coalesce(i.localizacao_origem, '') not in ('C', 'I')
                                    or coalesce(i.localizacao_destino, '') not in ('C', 'I'))
          then 'localização deve ser C (capital) ou I (interior).'
        when i.tp_trecho = '3' and i.cod_cidade_origem is null
          then format('cidade "%s"/"%s" não cadastrada.', coalesce(i.cidade_origem, ''), coalesce(i.uf_origem, ''))
        when i.tp_trecho in ('1', '3') and i.cod_cidade_destino is null
          then format('cidade "%s"/"%s" não cadastrada.', coalesce(i.cidade_destino, ''), coalesce(i.uf_destino, ''))
      end as motivo) m
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  update dbo.prazo_entrega_dia_semana r
     set qt_dias_limite = i.qt_dias_limite, hr_limite = i.hr_limite, dias_corridos = i.dias_corridos
    from prazo_dia_semana_importacao i
   where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_servico is not distinct from i.id_servico
     and r.dia_semana = i.dia_semana and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada
     and r.tp_trecho = i.tp_trecho and r.sig_origem is not distinct from i.sig_origem
     and r.sig_destino is not distinct from i.sig_destino
     and r.localizacao_origem is not distinct from i.localizacao_origem
     and r.localizacao_destino is not distinct from i.localizacao_destino
     and r.cod_cidade_origem is not distinct from i.cod_cidade_origem
     and r.cod_cidade_destino is not distinct from i.cod_cidade_destino;
  get diagnostics alteradas = row_count;
  insert into dbo.prazo_entrega_dia_semana (cod_cnpj_cpf, id_servico, dia_semana, hr_coleta_realizada, qt_dias_limite,
                                            hr_limite, dias_corridos, tp_trecho, sig_origem, sig_destino,
                                            localizacao_origem, localizacao_destino, cod_cidade_origem,
                                            cod_cidade_destino)
  select i.cod_cnpj_cpf, i.id_servico, i.dia_semana, i.hr_coleta_realizada, i.qt_dias_limite, i.hr_limite,
         i.dias_corridos, i.tp_trecho, i.sig_origem, i.sig_destino, i.localizacao_origem, i.localizacao_destino,
         i.cod_cidade_origem, i.cod_cidade_destino
    from prazo_dia_semana_importacao i
   where not exists (select 1 from dbo.prazo_entrega_dia_semana r
                      where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_servico is not distinct from i.id_servico
                        and r.dia_semana = i.dia_semana
                        and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada
                        and r.tp_trecho = i.tp_trecho and r.sig_origem is not distinct from i.sig_origem
                        and r.sig_destino is not distinct from i.sig_destino
                        and r.localizacao_origem is not distinct from i.localizacao_origem
                        and r.localizacao_destino is not distinct from i.localizacao_destino
                        and r.cod_cidade_origem is not distinct from i.cod_cidade_origem
                        and r.cod_cidade_destino is not distinct from i.cod_cidade_destino);
  get diagnostics incluidas = row_count;
  return alteradas + incluidas;
end $$;
