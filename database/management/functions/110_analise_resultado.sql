-- The text a sector is listed by: its number with at least two digits, " - " and its name.
create function dbo.setor_responsavel_texto(idgrupo integer, grupo varchar)
returns text
language sql immutable as $$
  select lpad($1::text, greatest(2, length($1::text)), '0') || ' - ' || coalesce($2, '')
$$;

-- Checks a type before it is saved; the creation stamps come from the session and the server
-- clock, and a change keeps them as they were.
create function dbo.valida_analise_resultado_tipo_ocorrencia(tipo varchar, linha dbo.analise_resultado_tipo_ocorrencia)
returns dbo.analise_resultado_tipo_ocorrencia
language plpgsql as $$
declare
  gravado dbo.analise_resultado_tipo_ocorrencia;
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.descricao := upper(btrim(linha.descricao));
  if coalesce(linha.descricao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if linha.id_responsavel is not null
     and not exists (select 1 from dbo.korvgrupo g where g.idgrupo = linha.id_responsavel) then
    raise exception 'Setor Responsável % não Existe.', linha.id_responsavel;
  end if;
  if tipo = 'I' then
    linha.data_inclusao := localtimestamp(0);
    linha.usuario_inclusao := dbo.usuario_carimbo(linha.usuario_inclusao);
    linha.data_alteracao := null;
    linha.usuario_alteracao := null;
  else
    select * into gravado from dbo.analise_resultado_tipo_ocorrencia t where t.id_tipo = linha.id_tipo;
    linha.data_inclusao := gravado.data_inclusao;
    linha.usuario_inclusao := gravado.usuario_inclusao;
    linha.data_alteracao := localtimestamp(0);
  end if;
  return linha;
end $$;

select dbo.cria_stored_iae('dbo.analise_resultado_tipo_ocorrencia', 'ret_id_tipo', 'Tipo de Ocorrência');

-- Saves the loss justification of an AWB, new or changed. The AWB must exist; the author and the
-- time are the session's user and the server's clock, whatever the caller sends.
create function dbo.stored_atualiza_awb_prejuizo(sig_transportadora varchar(3), awb varchar(20),
                                                 motivo_prejuizo varchar(500), usuario_inclusao_motivo varchar(10),
                                                 data_inclusao_motivo timestamp)
returns void
language plpgsql as $$
declare
  cia varchar(3) := upper(btrim(stored_atualiza_awb_prejuizo.sig_transportadora));
  numero varchar(20) := btrim(stored_atualiza_awb_prejuizo.awb);
begin
  if coalesce(cia, '') = '' or coalesce(numero, '') = '' then
    raise exception 'Informe a CIA e o AWB.';
  end if;
  if not exists (select 1 from dbo.awb a where a.awb = numero and a.sig_transportadora = cia) then
    raise exception 'AWB % da CIA % não cadastrado.', numero, cia;
  end if;
  insert into dbo.awb_prejuizo as p (sig_transportadora, awb, motivo_prejuizo, usuario_inclusao_motivo,
                                     data_inclusao_motivo)
  values (cia, numero, upper(btrim(stored_atualiza_awb_prejuizo.motivo_prejuizo)),
          dbo.usuario_carimbo(stored_atualiza_awb_prejuizo.usuario_inclusao_motivo), localtimestamp(0))
  on conflict on constraint awb_prejuizo_pkey do update
    set motivo_prejuizo = excluded.motivo_prejuizo, usuario_inclusao_motivo = excluded.usuario_inclusao_motivo,
        data_inclusao_motivo = excluded.data_inclusao_motivo;
end $$;
