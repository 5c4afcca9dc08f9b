-- Catalog of the electronic transport documents of the air waybills (CT-e), as the issuing
-- service keeps them: one row per air document and its ICMS group.
create schema if not exists cte;
