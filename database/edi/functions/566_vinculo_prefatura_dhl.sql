-- The tie of an invoice to DHL's pre-invoice of its closing period (fatura.num_prefat_dhl). Only
-- an open invoice changes: a settled ("B") or cancelled ("C") one keeps its tie. The invoice's
-- history records every tie and untie (dbo.fatura_registra_historico).

-- The invoice of the company group that may change its tie; raises the refusal otherwise.
create function dbo.fatura_prefatura_dhl_alteravel(grupo integer, numero integer)
returns dbo.fatura
language plpgsql as $$
declare
  f dbo.fatura;
begin
  select * into f from dbo.fatura where cod_grupoempresa = grupo and numero_fat = numero for update;
  if not found then
    raise exception 'Fatura % não existe.', numero;
  end if;
  if f.status_pcbi = 'B' then
    raise exception 'A fatura % está baixada: seu vínculo com a pré-fatura não pode ser alterado.', numero;
  end if;
  if f.status_pcbi = 'C' then
    raise exception 'A fatura % está cancelada: seu vínculo com a pré-fatura não pode ser alterado.', numero;
  end if;
  return f;
end;
$$;

-- Ties the invoice to the pre-invoice.
create function dbo.vincula_prefatura_dhl(grupo integer, numero integer, prefatura integer)
returns void
language plpgsql as $$
begin
  perform dbo.fatura_prefatura_dhl_alteravel(grupo, numero);
  if not exists (select 1 from dbo.dhlprefat p where p.num_prefat = prefatura) then
    raise exception 'Pré-fatura % não localizada!', prefatura;
  end if;
  update dbo.fatura set num_prefat_dhl = prefatura where cod_grupoempresa = grupo and numero_fat = numero;
end;
$$;

-- Unties the invoice from its pre-invoice.
create function dbo.desvincula_prefatura_dhl(grupo integer, numero integer)
returns void
language plpgsql as $$
begin
  perform dbo.fatura_prefatura_dhl_alteravel(grupo, numero);
  update dbo.fatura set num_prefat_dhl = null where cod_grupoempresa = grupo and numero_fat = numero;
end;
$$;
